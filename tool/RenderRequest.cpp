#include "tool/RenderRequest.h"

#include "engine/ControlValue.h"
#include "engine/kernels/KernelFrame.h"
#include "engine/kernels/KernelTable.h"
#include "sdk/HostDoc.h"
#include "sdk/Output.h"
#include "sdk/Platform.h"
#include "tool/Controls.h"
#include "tool/RequestMemory.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <sstream>
#include <string>

namespace {

const std::string kColorSums(DofEngine::kColorSumsChannel);
const std::string kWeightSums(DofEngine::kWeightSumsChannel);

void ReleaseSplats(PellumbraOperator& op)
{
    std::vector<Splat>().swap(op.splats);
}

}  // namespace

Recycled<Image> BeginRequest(PellumbraOperator& op, Request* request)
{
    op.sourceImage = LinkImage(op.imageInput, request);
    op.blurImage = LinkImage(op.blurImageInput, request);
    op.resultImage = NewImage(kNewImageLike, op.sourceImage, kNewImageDepth, kOutputImageDepth, 0);
    Recycled<Image> result(op.resultImage);
    op.Prepare(request, op.sourceImage);
    ReleaseSplats(op);
    return result;
}

namespace {

bool MakesSplat(float alpha, bool everyPixel)
{
    return alpha > 0.0f || everyPixel;
}

// The splats pass 1 makes: every pixel when normalizing, else the pixels with
// some alpha, counted through the row-wise access.
std::size_t SplatCount(PellumbraOperator& op, bool everyPixel)
{
    const int width = op.sourceImage->Width();
    const int height = op.sourceImage->Height();
    if (everyPixel) {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
    std::size_t count = 0;
    PixelAccess source;
    PixelRecord pixel{};
    for (int y = 0; y < height; ++y) {
        source.SetRow(op.sourceImage, y);
        for (int x = 0; x < width; ++x) {
            source.GetPixel(pixel);
            count += MakesSplat(pixel[kAlpha], everyPixel) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

Road WriteBaseAndCollectSplats(PellumbraOperator& op)
{
    const int width = op.sourceImage->Width();
    const int height = op.sourceImage->Height();
    const int depthSlot = DepthSlot(op.blurChannel);
    const bool everyPixel = op.normalize > 0.5f;
    // The list takes exactly its splats at once, where growing by appending
    // would move them, touch fresh memory at every move and hold up to half
    // as much again meanwhile.
    op.splats.reserve(SplatCount(op, everyPixel));
    AdviseHugePages(op.splats.data(), op.splats.capacity() * sizeof(Splat));
    PixelAccess source;
    PixelAccess depth;
    PixelAccess result;
    PixelRecord pixel{};
    PixelRecord depthPixel{};
    for (int y = 0; y < height; ++y) {
        source.SetRow(op.sourceImage, y);
        depth.SetRow(op.depthImage, y);
        result.SetRow(op.resultImage, y);
        for (int x = 0; x < width; ++x) {
            source.GetPixel(pixel);
            depth.GetPixel(depthPixel);
            const float d = depthPixel[depthSlot];
            const Color color(ColorRGB(pixel[kRed], pixel[kGreen], pixel[kBlue]), ColorAlpha(pixel[kAlpha]));
            pixel[kZ] = d;
            result.SetPixel(pixel);
            if (MakesSplat(color.a, everyPixel)) {
                const double millimetres = op.DepthToMillimetres(std::fabs(d));
                const float distance =
                    millimetres > op.maxDistance ? op.maxDistance : static_cast<float>(millimetres);
                op.splats.push_back(Splat{static_cast<float>(x), static_cast<float>(y), color, distance, 1.0f});
            }
        }
        if (op.AbortFlag() != 0) {
            return Road::Aborted;
        }
    }
    return Road::Finished;
}

namespace {

// Entry n: its kernel drawn (or the custom kernel resized), converted to
// weights and given back at once, and its rows' spans. Entry n alone is
// written.
void BuildKernelEntry(PellumbraOperator& op, std::uint64_t n)
{
    const double size = KernelEntrySize(n);
    const Recycled<Image> kernel(op.MakeKernel(size, size, op.blurImage, kMinKernelSide));
    if (kernel) {
        std::vector<float>& weights = op.kernelTable[static_cast<std::size_t>(n)];
        op.KernelImageToWeights(kernel.get(), &weights);
        op.kernelSpans[static_cast<std::size_t>(n)] =
            KernelRowSpansOf(weights, static_cast<std::size_t>(KernelEntrySide(n)));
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
    EnsureFiniteRed(op.blurImage, kBlurImageLink.name);
    const std::uint64_t lastEntry = KernelTableLastEntry(op.sourceImage->Width(), op.maxBlur);
    const long bands = KernelTableBandCount(lastEntry);
    EnsureRequestFitsMemory(op, lastEntry, std::min<long>(ThreadedOperator::WorkerCount(), bands));
    op.kernelTable.resize(static_cast<std::size_t>(lastEntry) + 1);
    op.kernelTable[0] = {1.0f};
    op.kernelSpans.resize(op.kernelTable.size());
    op.kernelSpans[0] = KernelRowSpansOf(op.kernelTable[0], 1);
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

void ScatterSplatChunk(PellumbraOperator& op, long chunk)
{
    const SplatRange range = ChunkRange(chunk, op.splats.size());
    for (std::size_t i = range.first; i < range.end; ++i) {
        if (op.AbortFlag() != 0) {
            return;
        }
        op.ScatterSplat(&op.splats[i]);
    }
}

namespace {

// The row of a splat that pass 1 made: a whole, non-negative pixel row.
std::int64_t RowOf(const Splat& splat)
{
    return static_cast<std::int64_t>(splat.y);
}

}  // namespace

long ScatterChunkReach(const PellumbraOperator& op)
{
    const std::vector<Splat>& splats = op.splats;
    const long chunks = ChunkCount(splats.size());
    const bool anyKernel = op.depthEnabled && op.kernelTable.size() > 1;
    const std::int64_t half = anyKernel ? KernelEntryHalfSide(op.kernelTable.size() - 1, op.kernelSizeStep) : 0;
    long reach = 0;
    long last = 0;  // the last chunk that meets chunk c, never decreasing with c
    for (long c = 0; c < chunks; ++c) {
        const std::int64_t lastRow = RowOf(splats[ChunkRange(c, splats.size()).end - 1]);
        while (last + 1 < chunks && RowOf(splats[ChunkRange(last + 1, splats.size()).first]) <= lastRow + 2 * half + 1) {
            ++last;
        }
        reach = std::max(reach, last - c);
    }
    return reach;
}

void ScatterSplats(PellumbraOperator& op, Request* request)
{
    op.DoMultiProcess(request, ChunkCount(op.splats.size()), ScatterChunkReach(op));
}

namespace {

// The scatter on the host's worker threads, and the console line with the
// milliseconds it took (also when it was aborted meanwhile).
void ScatterTimed(PellumbraOperator& op, Request* request)
{
    const std::uint32_t start = GetTickCount();
    ScatterSplats(op, request);
    const std::uint32_t end = GetTickCount();
    op.Document()->PrintF(kConsoleInfo, "Kelvo Pellumbra processing time: %d ms\n", static_cast<int>(end - start));
}

// Pass 3: the accumulated colour and alpha, divided by the accumulated weight
// where normalizing and that weight is above 0, replace the output's; Z keeps
// the depth of pass 1.
Road ResolveAccumulators(PellumbraOperator& op)
{
    const Color* const out = op.accumulators.GetRGBAChannel(kColorSums);
    const float* const norm = op.accumulators.GetFloatChannel(kWeightSums);
    const std::size_t outRow = static_cast<std::size_t>(op.accumulators.width);
    const std::size_t normRow = static_cast<std::size_t>(op.accumulators.pitch);
    const bool normalizing = op.normalize > 0.5f;
    const int width = op.resultImage->Width();
    const int height = op.resultImage->Height();
    PixelAccess reader;
    PixelAccess writer;
    PixelRecord pixel{};
    for (int y = 0; y < height; ++y) {
        reader.SetRow(op.resultImage, y);
        writer.SetRow(op.resultImage, y);
        const std::size_t row = static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x) {
            reader.GetPixel(pixel);
            Color sum = out[row * outRow + static_cast<std::size_t>(x)];
            const float weight = norm[row * normRow + static_cast<std::size_t>(x)];
            if (normalizing && weight > 0.0f) {
                sum /= weight;
            }
            pixel[kRed] = sum.r;
            pixel[kGreen] = sum.g;
            pixel[kBlue] = sum.b;
            pixel[kAlpha] = sum.a;
            writer.SetPixel(pixel);
        }
        if (op.AbortFlag() != 0) {
            return Road::Aborted;
        }
    }
    return Road::Finished;
}

// The kernel table (its entries, then the table), the splats and the
// accumulators, all of which the next request rebuilds.
void ReleaseWorkingData(PellumbraOperator& op)
{
    KernelTable().swap(op.kernelTable);
    KernelSpanTable().swap(op.kernelSpans);
    ReleaseSplats(op);
    op.accumulators.Clear();
}

// Pass 1, then, when there is a blur to make, the kernel table, the scatter
// and the resolve; the abort flag is polled after every row and after the
// kernel table.
Road Render(PellumbraOperator& op, Request* request)
{
    if (WriteBaseAndCollectSplats(op) == Road::Aborted) {
        return Road::Aborted;
    }
    if (NoBlurNeeded(op.maxBlur)) {
        return Road::Finished;
    }
    BuildKernelTable(op, request);
    if (op.AbortFlag() != 0) {
        return Road::Aborted;
    }
    ScatterTimed(op, request);
    if (ResolveAccumulators(op) == Road::Aborted) {
        return Road::Aborted;
    }
    ReleaseWorkingData(op);
    return Road::Finished;
}

void ReportError(HostDoc& document, const std::exception& error)
{
    std::ostringstream text;
    text << "Pellumbra error: " << error.what() << "\n";
    document.PrintF(kConsoleError, "%s", text.str().c_str());
}

}  // namespace

void PellumbraOperator::Process(Request* request)
{
    Recycled<Image> result = BeginRequest(*this, request);
    try {
        if (!result) {
            throw std::bad_alloc();
        }
        if (Render(*this, request) == Road::Finished) {
            imageOutput->Set(request, result.get(), nullptr);
            result.release();
        }
    } catch (const std::exception& error) {
        result.reset();
        ReportError(*Document(), error);
    }
}
