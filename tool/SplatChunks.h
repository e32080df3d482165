#pragma once

#include <cstddef>

// The scatter's unit of work on the host's worker threads.
constexpr std::size_t kSplatsPerChunk = 1000;

// Chunks for `splats` splats, the last one partly filled: (splats + 999) /
// 1000, so 0 splats give 0 chunks, 1000 give 1 and 1001 give 2.
constexpr long ChunkCount(std::size_t splats)
{
    return static_cast<long>(splats / kSplatsPerChunk + (splats % kSplatsPerChunk != 0 ? 1 : 0));
}

// Splats first to end - 1 of one chunk.
struct SplatRange {
    std::size_t first;
    std::size_t end;
};

// Chunk i covers splats 1000 i up to 1000 i + 999, or up to the last splat.
// An index outside 0 to ChunkCount - 1 covers nothing; it is checked before
// it is multiplied, so no index wraps round onto splats of another chunk.
constexpr SplatRange ChunkRange(long chunk, std::size_t splats)
{
    if (chunk < 0 || chunk >= ChunkCount(splats)) {
        return SplatRange{0, 0};
    }
    const std::size_t first = static_cast<std::size_t>(chunk) * kSplatsPerChunk;
    const std::size_t end = splats - first < kSplatsPerChunk ? splats : first + kSplatsPerChunk;
    return SplatRange{first, end};
}
