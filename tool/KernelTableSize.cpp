#include "tool/KernelTableSize.h"

#include "sdk/Platform.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace {

constexpr double kBytesPerMB = 1048576.0;
constexpr std::uint64_t kLimitWhenMemoryUnknown = 4ull << 30;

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

KernelTableLimit KernelTableByteLimit()
{
    const std::uint64_t memory = PhysicalMemoryBytes();
    if (memory == 0) {
        return KernelTableLimit{kLimitWhenMemoryUnknown, "this machine's memory is unknown"};
    }
    return KernelTableLimit{memory / 2, "half of this machine's memory"};
}

void EnsureKernelTableFits(double bytes, const KernelTableLimit& limit, bool advancedSettings)
{
    if (bytes <= static_cast<double>(limit.bytes)) {
        return;
    }
    std::ostringstream text;
    text << std::fixed << std::setprecision(0) << "kernel table needs " << std::ceil(bytes / kBytesPerMB)
         << " MB, more than the " << limit.bytes / 1048576 << " MB allowed (" << limit.basis << "); "
         << (advancedSettings ? "raise F-Stop or move the focus farther beyond the focal length"
                              : "lower Max Blur Size");
    throw std::runtime_error(text.str());
}
