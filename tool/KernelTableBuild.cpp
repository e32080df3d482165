#include "tool/PellumbraOperator.h"

#include "engine/kernels/KernelFrame.h"
#include "engine/kernels/KernelTable.h"
#include "sdk/Image.h"
#include "sdk/Recycled.h"
#include "tool/ControlNames.h"
#include "tool/KernelTableBands.h"
#include "tool/RenderPasses.h"
#include "tool/RequestMemory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Entry n: its kernel drawn (or the custom kernel resized), converted to
// weights and given back at once. Entry n alone is written.
void BuildKernelEntry(PellumbraOperator& op, std::uint64_t n)
{
    const double size = KernelEntrySize(n);
    const Recycled<Image> kernel(op.MakeKernel(size, size, op.blurImage, kMinKernelSide));
    if (kernel) {
        op.KernelImageToWeights(kernel.get(), &op.kernelTable[static_cast<std::size_t>(n)]);
    }
}

// The chunks of the table's DoMultiProcess run the table's bands while it
// lasts; the operator's chunks scatter again afterwards, however it ends.
class KernelTablePhase {
public:
    explicit KernelTablePhase(PellumbraOperator& op) : op(op) { op.chunkPhase = ChunkPhase::KernelTable; }
    ~KernelTablePhase() { op.chunkPhase = ChunkPhase::Scatter; }

    KernelTablePhase(const KernelTablePhase&) = delete;
    KernelTablePhase& operator=(const KernelTablePhase&) = delete;

private:
    PellumbraOperator& op;
};

}  // namespace

void BuildKernelTable(PellumbraOperator& op, Request* request)
{
    EnsureFiniteRed(op.blurImage, BlurImageLink::kName);
    const std::uint64_t lastEntry = KernelTableLastEntry(op.sourceImage->Width(), op.maxBlur);
    const long bands = KernelTableBandCount(lastEntry);
    EnsureRequestFitsMemory(op, lastEntry, std::min<long>(ThreadedOperator::WorkerCount(), bands));
    op.kernelTable.resize(static_cast<std::size_t>(lastEntry) + 1);
    op.kernelTable[0] = {1.0f};
    const KernelTablePhase phase(op);
    op.DoMultiProcess(request, bands);
}

void BuildKernelBand(PellumbraOperator& op, long band)
{
    const std::uint64_t lastEntry = op.kernelTable.size() - 1;
    const KernelBand entries = KernelBandOf(band, lastEntry);
    for (std::uint64_t n = entries.first; n <= lastEntry; n += entries.step) {
        if (op.AbortFlag() != 0) {
            return;
        }
        BuildKernelEntry(op, n);
    }
}
