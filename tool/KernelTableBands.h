#pragma once

#include <algorithm>
#include <cstdint>

// The kernel table's unit of work on the host's worker threads: one chunk per
// band of entries.
//
// An entry costs about the square of its side, and the side grows with the
// entry's index, so bands of neighbouring entries would cost very different
// amounts. The entries are dealt out in turn instead: entry n (n >= 1) goes to
// band (n - 1) mod bands, so that every band holds entries of every size and
// no two bands differ by more than one entry of each size. Entry 0, the
// single weight 1, belongs to no band.
//
// 256 bands are enough to keep every core busy to the end and to move a
// progress display in small steps, and few enough that handing them out costs
// nothing beside the kernels.
constexpr std::uint64_t kKernelTableBands = 256;

// The bands of a table of entries 0 to lastEntry: one per entry up to 256.
constexpr long KernelTableBandCount(std::uint64_t lastEntry)
{
    return static_cast<long>(std::min(lastEntry, kKernelTableBands));
}

// Band `band`'s entries: first, first + step, first + 2 step, ... up to
// lastEntry. A band outside 0 to KernelTableBandCount - 1 holds none (its first
// entry lies beyond lastEntry).
struct KernelBand {
    std::uint64_t first;
    std::uint64_t step;
};

constexpr KernelBand KernelBandOf(long band, std::uint64_t lastEntry)
{
    const long bands = KernelTableBandCount(lastEntry);
    if (band < 0 || band >= bands) {
        return KernelBand{lastEntry + 1, 1};
    }
    return KernelBand{static_cast<std::uint64_t>(band) + 1, static_cast<std::uint64_t>(bands)};
}
