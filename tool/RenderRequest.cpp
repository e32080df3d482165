#include "tool/PellumbraOperator.h"

#include "engine/ControlValue.h"
#include "sdk/HostDoc.h"
#include "sdk/Image.h"
#include "sdk/Output.h"
#include "sdk/Platform.h"
#include "sdk/Recycled.h"
#include "tool/RenderPasses.h"
#include "tool/RenderRequest.h"
#include "tool/SplatChunks.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <new>
#include <sstream>
#include <string>

namespace {

const std::string kColorSums(DofEngine::kColorSumsChannel);
const std::string kWeightSums(DofEngine::kWeightSumsChannel);

// The host's code for the output image's pixel depth (tag 0x10020003).
constexpr int kOutputImageDepth = 12;

}  // namespace

Road WriteBaseAndCollectSplats(PellumbraOperator& op)
{
    const int width = op.sourceImage->Width();
    const int height = op.sourceImage->Height();
    const int depthSlot = DepthSlot(op.blurChannel);
    const bool everyPixel = op.normalize > 0.5f;
    // Every pixel makes a splat: the list takes exactly that, where growing
    // by appending would hold up to half as much again while it moves.
    if (everyPixel) {
        op.splats.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    }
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
            if (color.a > 0.0f || everyPixel) {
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

// The scatter on the host's worker threads, and the console line with the
// milliseconds it took (also when it was aborted meanwhile).
void ScatterTimed(PellumbraOperator& op, Request* request)
{
    const std::uint32_t start = GetTickCount();
    op.DoMultiProcess(request, ChunkCount(op.splats.size()));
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

void ReleaseSplats(PellumbraOperator& op)
{
    std::vector<Splat>().swap(op.splats);
}

// The kernel table (its entries, then the table), the splats and the
// accumulators, all of which the next request rebuilds.
void ReleaseWorkingData(PellumbraOperator& op)
{
    KernelTable().swap(op.kernelTable);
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

// The output image is held from its making until the host takes it; every
// other way out (abort, a failed preparation, an error) gives it back once.
// Errors of the preparation, a missing "Input" among them, reach the host;
// those of the road, an output image that could not be made among them, are
// reported on the console and the request ends without an output.
void PellumbraOperator::Process(Request* request)
{
    sourceImage = LinkImage(imageInput, request);
    blurImage = LinkImage(blurImageInput, request);
    resultImage = NewImage(kNewImageLike, sourceImage, kNewImageDepth, kOutputImageDepth, 0);
    Recycled<Image> result(resultImage);

    Prepare(request, sourceImage);
    ReleaseSplats(*this);

    try {
        if (resultImage == nullptr) {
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
