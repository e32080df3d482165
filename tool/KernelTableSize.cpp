/*
 * Works out in closed form how large a request's kernel table grows: the last entry from image
 * width and maximum blur, the side of the largest entry, and the bytes of all weights plus each
 * entry's overhead. Weights are summed band by band of equal side, so no loop runs over the
 * entries.
 */
#include "tool/KernelTableSize.h"

#include "engine/kernels/KernelTable.h"

#include <algorithm>
#include <cmath>

namespace {

// 1^2 + 3^2 + ... + (2m + 1)^2.
double SumOfOddSquares(double m)
{
    return (m + 1.0) * (2.0 * m + 1.0) * (2.0 * m + 3.0) / 3.0;
}

// Weights of entries 0 to lastEntry. Entries 1 to 300 have side 3; above
// them the entries come in bands of 200, band k (k >= 2) holding entries
// 200 k - 99 to 200 k + 100, of side 2 k + 1.
double KernelTableWeights(std::uint64_t lastEntry)
{
    const double sideThree = static_cast<double>(std::min<std::uint64_t>(lastEntry, 300));
    double weights = 1.0 + 9.0 * sideThree;
    if (lastEntry > 300) {
        // For example, lastEntry 501 gives lastBand 3, so band 2 adds 200 x 25 weights and entry
        // 501 adds one 7 x 7 kernel.
        const std::uint64_t lastBand = (lastEntry + 99) / 200;
        const double fullBands = SumOfOddSquares(static_cast<double>(lastBand - 1)) - SumOfOddSquares(1.0);
        const double inLastBand = static_cast<double>(lastEntry - (200 * lastBand - 100));
        const double lastSide = 2.0 * static_cast<double>(lastBand) + 1.0;
        weights += 200.0 * fullBands + inLastBand * lastSide * lastSide;
    }
    return weights;
}

}  // namespace

std::uint64_t KernelTableLastEntry(int width, float maxBlur)
{
    const double bound = std::min(static_cast<double>(width) * 25.0, static_cast<double>(maxBlur) * 100.0 + 1.0);
    // The negated test also catches NaN, for example from a NaN maxBlur, and returns 0.
    if (!(bound >= 1.0)) {
        return 0;
    }
    return static_cast<std::uint64_t>(std::floor(bound));
}

int KernelTableLargestSide(std::uint64_t lastEntry)
{
    return lastEntry == 0 ? 1 : KernelSide(KernelEntrySize(lastEntry), kMinKernelSide);
}

double KernelTableBytes(std::uint64_t lastEntry)
{
    const double entries = static_cast<double>(lastEntry) + 1.0;
    return 4.0 * KernelTableWeights(lastEntry) + entries * static_cast<double>(kKernelEntryOverheadBytes);
}
