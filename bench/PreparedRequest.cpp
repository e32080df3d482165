/*
 * Makes one operator with fixed controls, begins a render request on it, and exposes that
 * request's phases so they can be run one at a time. The constructor creates the operator and sets
 * its controls and input, then captures the inputs into the request and begins it. CollectSplats
 * must run before BuildKernels, and both before Scatter or CountKernelApplications, since those
 * read the operator's splats and kernel table. The accumulators live on the operator and are
 * shared by Scatter and the counting pass.
 */
#include "PreparedRequest.h"

#include "engine/scatter/KernelWindow.h"
#include "sdk/HostID.h"
#include "sdk/Image.h"
#include "sdk/Input.h"
#include "sdk/Object.h"
#include "tool/Controls.h"
#include "tool/RenderRequest.h"

#include <stdexcept>
#include <utility>

namespace {

constexpr double kFocusPositionValue = 4.6;
constexpr double kPolygonSides = 6.0;

void SetControl(PellumbraOperator& tool, const NumberControl& control, double value)
{
    tool.FindInput(HostID(control.id, true))->SetValue(AutoNumber(value), 0.0, 0, nullptr);
}

PellumbraOperator* MakeTool(Image* input, const BenchSettings& settings)
{
    auto* tool = static_cast<PellumbraOperator*>(CreatePellumbraOperator(nullptr, ScriptVal(), TagList()));
    if (tool == nullptr) {
        throw std::runtime_error("no memory for the operator");
    }
    SetControl(*tool, kSettingsType, 0.0);
    SetControl(*tool, kFocusPosition, kFocusPositionValue);
    SetControl(*tool, kMaxBlurSize, settings.maxBlurSize);
    SetControl(*tool, kBlurStyle, settings.blurStyle);
    SetControl(*tool, kPolygonSideCount, kPolygonSides);
    tool->FindInput(HostID(kInputLink.id, true))->SetValue(input, 0.0, 0, nullptr);
    return tool;
}

}  // namespace

// The tool is created in the initializer list, so its controls and input are set before the
// request captures them; a null output image throws.
PreparedRequest::PreparedRequest(Image* input, const BenchSettings& settings) : tool(MakeTool(input, settings))
{
    request.CaptureInputs(*tool);
    output = BeginRequest(*tool, &request);
    if (!output) {
        throw std::runtime_error("no memory for the output image");
    }
}

void PreparedRequest::CollectSplats()
{
    WriteBaseAndCollectSplats(*tool);
}

void PreparedRequest::BuildKernels()
{
    BuildKernelTable(*tool, &request);
}

void PreparedRequest::ReleaseKernels()
{
    // Swapping with empty tables frees their storage, not just their contents, so the next
    // BuildKernels rebuilds from nothing.
    KernelTable().swap(tool->kernelTable);
    KernelSpanTable().swap(tool->kernelSpans);
}

void PreparedRequest::Scatter()
{
    ScatterSplats(*tool, &request);
}

void PreparedRequest::ZeroAccumulators()
{
    tool->accumulators.AddRGBAChannel(DofEngine::kColorSumsChannel);
    tool->accumulators.AddFloatChannel(DofEngine::kWeightSumsChannel);
}

std::uint64_t PreparedRequest::CountKernelApplications(KernelCount count)
{
    KernelTable ones = tool->kernelTable;
    for (std::vector<float>& entry : ones) {
        entry.assign(entry.size(), 1.0f);
    }
    KernelSpanTable spans;
    // For WholeSquares an empty span table is swapped in, so the scatter adds every weight of each
    // square.
    if (count == KernelCount::WholeSquares) {
        std::swap(spans, tool->kernelSpans);
    }
    std::swap(ones, tool->kernelTable);
    ZeroAccumulators();
    for (const Splat& splat : tool->splats) {
        ScatterSplatWith(*tool, splat, FastestKernelWindowAdder());
    }
    // Both tables go back before summing, leaving the operator as it was.
    std::swap(ones, tool->kernelTable);
    if (count == KernelCount::WholeSquares) {
        std::swap(spans, tool->kernelSpans);
    }

    const ChannelImage& sums = tool->accumulators;
    const float* const norm = tool->accumulators.GetFloatChannel(DofEngine::kWeightSumsChannel);
    std::uint64_t applications = 0;
    // Only the first width columns are summed; the padding up to pitch belongs to no pixel.
    for (int y = 0; y < sums.height; ++y) {
        for (int x = 0; x < sums.width; ++x) {
            applications += static_cast<std::uint64_t>(norm[static_cast<size_t>(y) * sums.pitch + x]);
        }
    }
    ZeroAccumulators();
    return applications;
}
