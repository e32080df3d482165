#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The kernel table and its geometry: the step between entries, the minimum
// side, the side of every entry, the entry a blur picks, how far a request's
// table reaches and what it weighs. The table builder
// (tool/RenderRequest.cpp), the scatter (engine/scatter/Scatter.cpp) and
// the memory budget (tool/RequestMemory.cpp) all take them from here, so a
// change of the step or of the minimum side reaches all three.

// Weights of one kernel per size step: entry n holds the row-major weights of
// the kernel of size KernelEntrySize(n) and side KernelEntrySide(n), their
// absolute values summing to 1; entry 0 holds the single weight 1. An entry
// stays empty when no kernel was made for its size.
using KernelTable = std::vector<std::vector<float>>;

// --- The non-zero span of each kernel row ---------------------------------------

// Columns first to end - 1 of one kernel row: from its first weight that is
// not zero to its last one. -0.0 counts as zero, a NaN as not zero; a row of
// zeros has first == end == 0. Outside its span a row adds only zeros, which
// change no sum the scatter makes from a finite colour (the sums begin at
// +0.0 and so are never -0.0), so the scatter leaves them out there.
struct KernelRowSpan {
    std::uint32_t first;
    std::uint32_t end;
};

// The spans of one entry's rows, top to bottom; empty for an entry that does
// not hold side x side weights. Worked out once, when the entry is made.
using KernelEntrySpans = std::vector<KernelRowSpan>;

// The spans of every entry of a KernelTable, at the same index.
using KernelSpanTable = std::vector<KernelEntrySpans>;

// The spans of the rows of `weights`, a row-major square of side `side`.
KernelEntrySpans KernelRowSpansOf(const std::vector<float>& weights, std::size_t side);

// --- The step and the minimum side --------------------------------------------

// Kernels are made at sizes of n x 0.01 pixels, a hundred entries to a pixel,
// each kernel at least 3 pixels wide. The step has the two forms the render
// needs: the table builder works out entry n's size as n x kKernelSizeStep in
// double precision; the engine keeps the float kKernelSizeStepFloat (0.01f,
// 0.009999999776482582), with which the scatter picks a splat's entry and
// finds that entry's side again.
constexpr std::uint64_t kKernelEntriesPerPixel = 100;
constexpr double kKernelSizeStep = 1.0 / kKernelEntriesPerPixel;
constexpr float kKernelSizeStepFloat = static_cast<float>(kKernelSizeStep);
constexpr int kMinKernelSide = 3;

static_assert(kMinKernelSide % 2 == 1, "every kernel has a centre pixel");

// --- The side of a kernel -------------------------------------------------------

// A kernel's side is worked out from its size in pixels alone: the scatter
// finds a kernel's side again from its table index, so both must follow this
// one rule.

// odd(c) = 1 - 2 trunc(c x -0.5) for a whole number c: c when c is odd,
// c + 1 when it is even, 1 for 0. Exact for every whole double.
double MakeOdd(double wholeNumber);

// odd(ceil(size)), or minSize where minSize is larger (a signed comparison).
// 0 where that side is not a whole number from 1 to INT_MAX: a NaN size, an
// infinite one, a side beyond what an int holds, or a side below 1. Working
// in double keeps every such size clear of an undefined conversion to int.
int KernelSide(double size, int minSize);

// --- The side of an entry, as the builder and as the scatter work it out -------

// Entry n's kernel size in pixels as the table builder works it out:
// n x kKernelSizeStep in double precision.
inline double KernelEntrySize(std::uint64_t n)
{
    return static_cast<double>(n) * kKernelSizeStep;
}

// The side the table builder gives entry n: 1 for entry 0, the single
// weight; KernelSide(KernelEntrySize(n), kMinKernelSide) above it, the
// smallest odd integer not below n x 0.01, and at least 3.
int KernelEntrySide(std::uint64_t n);

// The half side h of entry k's square (side 2h + 1) as the scatter finds it
// again from the index alone, with the float step: h = max((kMinKernelSide -
// 1) / 2, trunc(ceil(k x step) / 2)), the product k x step in double
// precision; h = 0 for entry 0. The scatter uses an entry only where it holds
// the (2h + 1)^2 weights this promises, so it must agree with
// KernelEntrySide for every entry the builder makes.
std::int64_t KernelEntryHalfSide(std::uint64_t k, float step);

// --- The entry of a blur --------------------------------------------------------

// The entry of a kernel diameter c (pixels) in a table of `entries` entries:
// trunc(c / step), the quotient of the two floats taken in double precision
// and never rounded to float, clamped into the table. 10 gives 1000.00002,
// entry 1000; 5.00999975f gives 500.99998640, entry 500, where a float
// quotient would round up to 501 and pick a kernel two pixels wider; 0.03f
// gives exactly 3 either way (0.03f x 100 would give 2.99999993). A quotient
// below 1 gives entry 0; one that is infinite, not a number or 2^31 or more
// gives the last entry (entry 0 of an empty table).
std::size_t KernelEntryOf(float diameter, float step, std::size_t entries);

// --- A request's table ----------------------------------------------------------

// A request builds entries 0 to KernelTableLastEntry, so the table grows as
// the cube of the largest blur: 14153 MB for an image 1920 pixels wide
// blurred by 25 % of its width. The road checks the whole request's size
// (tool/RequestMemory.h) before it builds anything.

// floor(min(25 W, 100 maxBlur + 1)), worked out in double precision, W being
// the image width; 0 when that bound is below 1. The largest kernel is thus at
// most a quarter of the image wide and at most maxBlur + 0.01 pixels.
std::uint64_t KernelTableLastEntry(int width, float maxBlur);

// Each entry costs its vector in the table and the allocator's bookkeeping of
// its weights, besides the weights themselves.
constexpr std::uint64_t kKernelEntryOverheadBytes = 40;

// The bytes of a table of entries 0 to lastEntry: 4 bytes for each of the
// KernelEntrySide(n)^2 weights of every entry n, plus the overhead of every
// entry. A double, so that no width an int can hold makes it overflow; it is
// exact below 2^53 bytes (8 PiB), far beyond any limit of the memory budget.
double KernelTableBytes(std::uint64_t lastEntry);
