#pragma once

#include "PreparedRequest.h"

#include <memory>

// The benchmarks' picture is 1920 x 1080, the size a compositor renders most.
constexpr int kBenchWidth = 1920;
constexpr int kBenchHeight = 1080;

// The sample scene at 1920 x 1080, drawn once and kept for the process.
Image* BenchScene();

// A request on the bench scene with its splats and kernel table ready, made
// once per setting and kept for the process, with the exact number of kernel
// weights one scatter of its splats adds. The process has started a thread
// by then, as a host's always has.
struct ScatterSet {
    std::unique_ptr<PreparedRequest> request;
    std::uint64_t applications;
};
ScatterSet& ScatterSetFor(const BenchSettings& settings);
