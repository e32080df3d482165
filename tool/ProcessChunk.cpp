#include "tool/PellumbraOperator.h"
#include "tool/SplatChunks.h"

void PellumbraOperator::ProcessChunk(Request* /*request*/, long chunk)
{
    const SplatRange range = ChunkRange(chunk, splats.size());
    for (std::size_t i = range.first; i < range.end; ++i) {
        if (AbortFlag() != 0) {
            return;
        }
        ScatterSplat(&splats[i]);
    }
}
