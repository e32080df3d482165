#pragma once

#include "PreparedRequest.h"

#include <memory>

// The benchmarks' picture is 1920 x 1080, the size a compositor renders most.
constexpr int kBenchWidth = 1920;
constexpr int kBenchHeight = 1080;

// The sample scene at 1920 x 1080, drawn once and kept for the process.
Image* BenchScene();

// Which depth the bench scene's splats take: the sample scene's own, smooth
// over each object, or noise, so that neighbouring pixels pick kernels of
// different sizes.
enum class BenchDepth { Smooth, Noisy };

// The sample scene's colours with a depth of its own for each pixel, drawn
// once and kept for the process: uniform from 3 to 12 m about the focus at
// 4.6 m, so that circles of confusion spread from 0 to 0.62 of the largest
// blur, the same every run (a fixed seed of std::mt19937, whose sequence the
// standard fixes).
Image* NoisyDepthBenchScene();

// A request on the bench scene with its splats and kernel table ready, made
// once per setting and kept for the process, with the exact number of kernel
// weights one scatter of its splats adds. The process has started a thread
// by then, as a host's always has.
struct ScatterSet {
    std::unique_ptr<PreparedRequest> request;
    std::uint64_t applications;  // every weight of each kernel's square
    std::uint64_t added;         // those within the rows' non-zero spans
};
ScatterSet& ScatterSetFor(const BenchSettings& settings, BenchDepth depth = BenchDepth::Smooth);
