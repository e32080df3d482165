#pragma once

#include <cstdint>

// How large the kernel table of a request grows, and the most it may take.
//
// A request builds entries 0 to KernelTableLastEntry; entry n (n >= 1) holds
// the side(n)^2 float weights of the kernel of size n x 0.01 pixels, side(n)
// being the smallest odd integer not below n / 100, and at least 3; entry 0
// holds one weight. The table thus grows as the cube of the largest blur:
// 14153 MB for an image 1920 pixels wide blurred by 25 % of its width.
// The road checks the size before it builds anything.

// floor(min(25 W, 100 maxBlur + 1)), worked out in double precision, W being
// the image width; 0 when that bound is below 1. The largest kernel is thus at
// most a quarter of the image wide and at most maxBlur + 0.01 pixels.
std::uint64_t KernelTableLastEntry(int width, float maxBlur);

// Each entry costs its vector in the table and the allocator's bookkeeping of
// its weights, besides the weights themselves.
constexpr std::uint64_t kKernelEntryOverheadBytes = 40;

// The bytes of a table of entries 0 to lastEntry: 4 bytes a weight plus the
// overhead of every entry. A double, so that no width an int can hold makes it
// overflow; it is exact below 2^53 bytes (8 PiB), far beyond any limit below.
double KernelTableBytes(std::uint64_t lastEntry);

// The most the table may take, and why: half of this machine's physical
// memory, or 4 GiB where the memory cannot be told.
struct KernelTableLimit {
    std::uint64_t bytes;
    const char* basis;
};
KernelTableLimit KernelTableByteLimit();

// Throws std::runtime_error when `bytes` exceed the limit, naming both in
// whole MB (the need rounded up, the limit down) and what to lower, e.g.
// "kernel table needs 14153 MB, more than the 11940 MB allowed (half of this
// machine's memory); lower Max Blur Size". In Advanced settings the blur
// comes from the lens, and the advice is "raise F-Stop or move the focus
// farther beyond the focal length" (a focus at the focal length makes the
// blur infinite, which no F-Stop mends).
void EnsureKernelTableFits(double bytes, const KernelTableLimit& limit, bool advancedSettings);
