// The kernel table alone: every entry from 0.01 pixel up to the largest blur
// of a 1920-pixel-wide picture, for a largest blur of 24, 48 and 96 pixels
// ("MaxBlurSize" 1.25, 2.5 and 5), per blur style.
#include "BenchScene.h"

#include "sdk/Image.h"
#include "sdk/Object.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>

namespace {

const char* const kStyleNames[] = {"Disk", "Polygon", "Gaussian", "Airy Disk", "Laplacian"};

// One row of the bench width: the table reads nothing of the picture but
// its width.
Image* OneRow()
{
    static Image* const row = NewImage(kNewImageWidth, kBenchWidth, kNewImageHeight, 1, 0);
    return row;
}

void BM_KernelTable(benchmark::State& state)
{
    const int style = static_cast<int>(state.range(0));
    const double maxBlurPixels = static_cast<double>(state.range(1));
    PreparedRequest request(OneRow(), {maxBlurPixels * 100.0 / kBenchWidth, style});
    std::size_t weights = 0;
    for (auto _ : state) {
        request.BuildKernels();
        state.PauseTiming();
        weights = 0;
        for (const std::vector<float>& entry : request.Tool().kernelTable) {
            weights += entry.size();
        }
        request.ReleaseKernels();
        state.ResumeTiming();
    }
    state.counters["weights"] = static_cast<double>(weights);
    state.counters["weights_per_s"] =
        benchmark::Counter(static_cast<double>(weights), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(kStyleNames[style]);
}

}  // namespace

BENCHMARK(BM_KernelTable)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {24, 48, 96}})
    ->ArgNames({"style", "maxBlur_px"})
    ->Unit(benchmark::kMillisecond);
