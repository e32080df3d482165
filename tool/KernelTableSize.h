#pragma once

#include <cstdint>

// How large the kernel table of a request grows.
//
// A request builds entries 0 to KernelTableLastEntry; entry n (n >= 1) holds
// the side(n)^2 float weights of the kernel of size n x 0.01 pixels, side(n)
// being the smallest odd integer not below n / 100, and at least 3; entry 0
// holds one weight. The table thus grows as the cube of the largest blur:
// 14153 MB for an image 1920 pixels wide blurred by 25 % of its width.
// The road checks the whole request's size (tool/RequestMemory.h) before it
// builds anything.

// Kernels are made at sizes of n x 0.01 pixels, each at least 3 pixels wide.
constexpr double kKernelSizeStep = 0.01;
constexpr int kMinKernelSide = 3;

// Entry n's kernel size in pixels, n x 0.01 in double precision.
inline double KernelEntrySize(std::uint64_t n)
{
    return static_cast<double>(n) * kKernelSizeStep;
}

// floor(min(25 W, 100 maxBlur + 1)), worked out in double precision, W being
// the image width; 0 when that bound is below 1. The largest kernel is thus at
// most a quarter of the image wide and at most maxBlur + 0.01 pixels.
std::uint64_t KernelTableLastEntry(int width, float maxBlur);

// The side of entry lastEntry, the largest of a table of entries 0 to
// lastEntry: 1 for entry 0, the single weight.
int KernelTableLargestSide(std::uint64_t lastEntry);

// Each entry costs its vector in the table and the allocator's bookkeeping of
// its weights, besides the weights themselves.
constexpr std::uint64_t kKernelEntryOverheadBytes = 40;

// The bytes of a table of entries 0 to lastEntry: 4 bytes a weight plus the
// overhead of every entry. A double, so that no width an int can hold makes it
// overflow; it is exact below 2^53 bytes (8 PiB), far beyond any limit below.
double KernelTableBytes(std::uint64_t lastEntry);
