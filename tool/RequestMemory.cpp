/*
 * Checks that one blurred request's peak memory fits what this machine can spare, and throws with
 * advice when it does not. EnsureRequestFitsMemory reads the operator's held storage and blur
 * image size. RequestBytesOf adds the kernel table, each worker's kernel image and allocator slack
 * to that held storage. CurrentRequestMemoryLimit asks the platform for available and physical
 * memory. EnsureRequestFits then compares the two figures. The same held figure enters both the
 * need and the limit, so it is counted on each side.
 */
#include "tool/RequestMemory.h"

#include "engine/kernels/KernelTable.h"
#include "engine/scatter/Splat.h"
#include "sdk/Image.h"
#include "sdk/Platform.h"
#include "tool/PellumbraOperator.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace {

constexpr double kBytesPerMB = 1048576.0;
constexpr double kLimitWhenMemoryUnknown = 4294967296.0;
constexpr double kLeastRoomForTheHost = 536870912.0;
constexpr double kShareForTheHost = 1.0 / 8.0;
constexpr double kArenaHeapBytes = 67108864.0;
constexpr double kLargestHeapBlockBytes = 33554432.0;

}  // namespace

double KernelWorkingBytes(int side, int customWidth, int customHeight)
{
    const double kernelImage = Image::StorageBytes(side, side);
    // A width or height of zero or less means a built-in shape, so no resize memory is added.
    if (customWidth <= 0 || customHeight <= 0) {
        return kernelImage;
    }
    return kernelImage + Image::ResizeWorkingBytes(customWidth, customHeight, side, side);
}

double AllocatorSlackBytes(double tableBytes, int largestSide, long workers)
{
    // A negative worker count counts as none. For example, a 9832 MB table needs ceil(9832 / 64) =
    // 154 heaps, plus 8 workers' last heaps, giving 162 heaps. At 427 x 427 x 4 = 729316 bytes
    // each, that is about 113 MB.
    const double heaps = std::ceil(tableBytes / kArenaHeapBytes) + static_cast<double>(std::max(0L, workers));
    const double largestEntry = static_cast<double>(largestSide) * largestSide * sizeof(float);
    // An entry of side 3000 would take 36 MB of weights, so it is capped at 32 MiB because such
    // blocks are mapped on their own.
    return heaps * std::min(largestEntry, kLargestHeapBlockBytes);
}

RequestBytes RequestBytesOf(double heldBytes, std::uint64_t lastEntry, long workers, int customWidth,
                            int customHeight)
{
    // The last entry's side is used as the largest side for every worker's kernel image and for
    // the slack.
    const int largestSide = KernelEntrySide(lastEntry);
    const double working = static_cast<double>(std::max(0L, workers))
                           * KernelWorkingBytes(largestSide, customWidth, customHeight);
    const double table = KernelTableBytes(lastEntry);
    return RequestBytes{heldBytes, table, working, AllocatorSlackBytes(table, largestSide, workers)};
}

namespace {

// The output image, the accumulators and the splats' storage of the
// operator's current request.
double HeldBytes(const PellumbraOperator& op)
{
    // With no output image yet, the output image counts as zero bytes.
    const double result = op.resultImage != nullptr ? Image::StorageBytes(op.resultImage->Width(),
                                                                         op.resultImage->Height())
                                                    : 0.0;
    // Capacity, not size, is used, since reserved but unused splat storage is still held.
    const double splats = static_cast<double>(op.splats.capacity()) * sizeof(Splat);
    return result + op.accumulators.StorageBytes() + splats;
}

}  // namespace

RequestMemoryLimit RequestMemoryLimitOf(std::uint64_t availableBytes, std::uint64_t physicalBytes, double heldBytes)
{
    if (availableBytes > 0) {
        const double available = static_cast<double>(availableBytes);
        // With 16 GiB available, the room is 2 GiB, leaving 14 GiB. With 2 GiB, the eighth is 256
        // MiB, so the 512 MiB floor applies and 1.5 GiB is left. With 256 MiB, nothing is left and
        // the limit is the held bytes alone.
        const double room = std::max(available * kShareForTheHost, kLeastRoomForTheHost);
        return RequestMemoryLimit{std::max(0.0, available - room) + heldBytes,
                                  "memory available, less room for the host"};
    }
    if (physicalBytes > 0) {
        // Neither fallback adds heldBytes. The halving is integer division, done before the
        // conversion to double.
        return RequestMemoryLimit{static_cast<double>(physicalBytes / 2), "half of this machine's memory"};
    }
    return RequestMemoryLimit{kLimitWhenMemoryUnknown, "this machine's memory is unknown"};
}

RequestMemoryLimit CurrentRequestMemoryLimit(double heldBytes)
{
    return RequestMemoryLimitOf(AvailableMemoryBytes(), PhysicalMemoryBytes(), heldBytes);
}

void EnsureRequestFits(const RequestBytes& need, const RequestMemoryLimit& limit, bool advancedSettings)
{
    // A need exactly equal to the limit passes.
    if (need.Total() <= limit.bytes) {
        return;
    }
    std::ostringstream text;
    text << std::fixed << std::setprecision(0) << "render needs " << std::ceil(need.Total() / kBytesPerMB)
         << " MB (kernel table " << std::ceil(need.table / kBytesPerMB) << " MB), more than the "
         << std::floor(limit.bytes / kBytesPerMB) << " MB allowed (" << limit.basis << "); "
         << (advancedSettings ? "raise F-Stop or move the focus farther beyond the focal length"
                              : "lower Max Blur Size");
    throw std::runtime_error(text.str());
}

void EnsureRequestFitsMemory(const PellumbraOperator& op, std::uint64_t lastEntry, long workers)
{
    const double held = HeldBytes(op);
    const int customWidth = op.blurImage != nullptr ? op.blurImage->Width() : 0;
    const int customHeight = op.blurImage != nullptr ? op.blurImage->Height() : 0;
    // A settings type above 0.5 is Advanced, which chooses the lens advice in the message.
    EnsureRequestFits(RequestBytesOf(held, lastEntry, workers, customWidth, customHeight),
                      CurrentRequestMemoryLimit(held), op.settingsType > 0.5f);
}
