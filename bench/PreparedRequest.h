#pragma once

#include "tool/PellumbraOperator.h"

#include "sdk/Recycled.h"
#include "sdk/Request.h"

#include <cstdint>
#include <memory>

// The settings of a benchmark request: Simple mode focused at 4.6 (the
// sample scene's Z is in metres), the largest blur a percentage of the
// width, and a blur style (0 Disk, 1 Polygon with 6 sides, 2 Gaussian,
// 3 Airy Disk, 4 Laplacian).
struct BenchSettings {
    double maxBlurSize;
    int blurStyle;
};

// One render request of the tool, begun as Process begins it (BeginRequest,
// tool/RenderRequest.h), so that its phases can be run and timed one by one:
// the operator made by its create function, its controls set, the input
// connected, the request made with every input's value, then the output image
// made and the engine prepared. The input stays the caller's and must outlive
// the request.
class PreparedRequest {
public:
    PreparedRequest(Image* input, const BenchSettings& settings);

    PreparedRequest(const PreparedRequest&) = delete;
    PreparedRequest& operator=(const PreparedRequest&) = delete;

    PellumbraOperator& Tool() { return *tool; }

    // Pass 1 and the kernel table, as the render road runs them.
    void CollectSplats();
    void BuildKernels();
    void ReleaseKernels();

    // The scatter of every splat on the host's workers, as the render road
    // runs it (without its timing line).
    void Scatter();

    // "OutRGBA" and "Norm" back to zero, as a fresh request has them.
    void ZeroAccumulators();

    // Kernel weights added into "Norm" (and "OutRGBA") by one scatter of the
    // splats, counted exactly: the splats, all on whole pixels (weight 1, one
    // footprint cell), are scattered once through a copy of the kernel table
    // whose every weight is 1, so that each pixel's "Norm" counts the weights
    // it received (whole counts below 2^24 are exact in float). The
    // accumulators are zeroed afterwards. Every weight of each kernel's
    // square, as the scatter's work is defined, or only those in the rows'
    // spans of non-zero weights, which the scatter of a finite colour adds.
    enum class KernelCount { WholeSquares, WithinSpans };
    std::uint64_t CountKernelApplications(KernelCount count);

private:
    // The request goes before the operator whose inputs it captured, and the
    // output image before both.
    std::unique_ptr<PellumbraOperator> tool;
    Request request;
    Recycled<Image> output;
};
