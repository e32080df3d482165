/*
 * Runs one worker chunk, chosen by chunkPhase: either a band of the kernel table or one chunk's
 * range of splats.
 */
#include "tool/PellumbraOperator.h"
#include "tool/RenderPasses.h"
#include "tool/SplatChunks.h"

namespace {

void ScatterSplatChunk(PellumbraOperator& op, long chunk)
{
    const SplatRange range = ChunkRange(chunk, op.splats.size());
    for (std::size_t i = range.first; i < range.end; ++i) {
        // Polled before every splat, so an abort stops the chunk once the splat in progress is
        // done.
        if (op.AbortFlag() != 0) {
            return;
        }
        op.ScatterSplat(&op.splats[i]);
    }
}

}  // namespace

void PellumbraOperator::ProcessChunk(Request* /*request*/, long chunk)
{
    switch (chunkPhase) {
    case ChunkPhase::KernelTable: BuildKernelBand(*this, chunk); return;
    case ChunkPhase::Scatter: ScatterSplatChunk(*this, chunk); return;
    }
}
