#include "engine/kernels/KernelTable.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The largest kernel's share of the image width.
constexpr double kLargestKernelWidthShare = 0.25;

// The entries of side kMinKernelSide, 1 to kMinKernelSide x 100 (300); above
// them the entries come in bands of 2 x 100 (200), one band for each odd
// side: band k holds entries 100 (2k - 1) + 1 to 100 (2k + 1), of side
// 2k + 1.
constexpr std::uint64_t kSmallestSideEntries = static_cast<std::uint64_t>(kMinKernelSide) * kKernelEntriesPerPixel;
constexpr std::uint64_t kBandEntries = 2 * kKernelEntriesPerPixel;
constexpr double kHalfOfSmallestSide = (kMinKernelSide - 1) / 2;

// 1^2 + 3^2 + ... + (2m + 1)^2.
double SumOfOddSquares(double m)
{
    return (m + 1.0) * (2.0 * m + 1.0) * (2.0 * m + 3.0) / 3.0;
}

// Weights of entries 0 to lastEntry: entry 0's one, the smallest side's,
// the full bands' above them and the last band's up to lastEntry.
double KernelTableWeights(std::uint64_t lastEntry)
{
    const double smallestSide = static_cast<double>(std::min(lastEntry, kSmallestSideEntries));
    double weights = 1.0 + static_cast<double>(kMinKernelSide * kMinKernelSide) * smallestSide;
    if (lastEntry > kSmallestSideEntries) {
        const std::uint64_t lastBand = (lastEntry + kKernelEntriesPerPixel - 1) / kBandEntries;
        const double fullBands =
            SumOfOddSquares(static_cast<double>(lastBand - 1)) - SumOfOddSquares(kHalfOfSmallestSide);
        const double inLastBand = static_cast<double>(lastEntry - (kBandEntries * lastBand - kKernelEntriesPerPixel));
        const double lastSide = 2.0 * static_cast<double>(lastBand) + 1.0;
        weights += static_cast<double>(kBandEntries) * fullBands + inLastBand * lastSide * lastSide;
    }
    return weights;
}

// The first column of a row whose weight is not zero, or `side` for none.
std::size_t FirstNonZero(const float* row, std::size_t side)
{
    std::size_t column = 0;
    while (column < side && row[column] == 0.0f) {
        ++column;
    }
    return column;
}

// One past the last column whose weight is not zero, from `first` on.
std::size_t EndOfNonZero(const float* row, std::size_t first, std::size_t side)
{
    std::size_t end = side;
    while (end > first && row[end - 1] == 0.0f) {
        --end;
    }
    return end;
}

}  // namespace

KernelEntrySpans KernelRowSpansOf(const std::vector<float>& weights, std::size_t side)
{
    KernelEntrySpans spans;
    if (side == 0 || side > UINT32_MAX || weights.size() / side != side || weights.size() % side != 0) {
        return spans;
    }
    spans.reserve(side);
    for (const float* row = weights.data(); row != weights.data() + weights.size(); row += side) {
        const std::size_t first = FirstNonZero(row, side);
        const std::size_t end = EndOfNonZero(row, first, side);
        spans.push_back(first == end ? KernelRowSpan{0, 0}
                                     : KernelRowSpan{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end)});
    }
    return spans;
}

double MakeOdd(double wholeNumber)
{
    return 1.0 - 2.0 * std::trunc(wholeNumber * -0.5);
}

int KernelSide(double size, int minSize)
{
    const double odd = MakeOdd(std::ceil(size));
    const double side = minSize > odd ? static_cast<double>(minSize) : odd;
    if (!(side >= 1.0 && side <= static_cast<double>(INT_MAX))) {
        return 0;
    }
    return static_cast<int>(side);
}

int KernelEntrySide(std::uint64_t n)
{
    return n == 0 ? 1 : KernelSide(KernelEntrySize(n), kMinKernelSide);
}

std::int64_t KernelEntryHalfSide(std::uint64_t k, float step)
{
    if (k == 0) {
        return 0;
    }
    const double half = std::trunc(std::ceil(static_cast<double>(k) * step) * 0.5);
    return std::max<std::int64_t>((kMinKernelSide - 1) / 2, static_cast<std::int64_t>(half));
}

std::size_t KernelEntryOf(float diameter, float step, std::size_t entries)
{
    const double quotient = static_cast<double>(diameter) / step;
    const std::size_t last = entries == 0 ? 0 : entries - 1;
    if (!(quotient < 2147483648.0)) {
        return last;
    }
    if (!(quotient >= 1.0)) {
        return 0;
    }
    return std::min(static_cast<std::size_t>(quotient), last);
}

std::uint64_t KernelTableLastEntry(int width, float maxBlur)
{
    const double entriesPerPixel = static_cast<double>(kKernelEntriesPerPixel);
    const double bound = std::min(static_cast<double>(width) * (kLargestKernelWidthShare * entriesPerPixel),
                                  static_cast<double>(maxBlur) * entriesPerPixel + 1.0);
    if (!(bound >= 1.0)) {
        return 0;
    }
    return static_cast<std::uint64_t>(std::floor(bound));
}

double KernelTableBytes(std::uint64_t lastEntry)
{
    const double entries = static_cast<double>(lastEntry) + 1.0;
    return 4.0 * KernelTableWeights(lastEntry) + entries * static_cast<double>(kKernelEntryOverheadBytes);
}
