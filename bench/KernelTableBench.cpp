// The kernel table alone: every entry from 0.01 pixel up to the largest blur
// of a 1920-pixel-wide picture, for a largest blur of 24, 48 and 96 pixels
// ("MaxBlurSize" 1.25, 2.5 and 5), per blur style, built as the render road
// builds it on the host's worker threads: on one worker and on every core.
#include "BenchScene.h"

#include "sdk/Image.h"
#include "sdk/Object.h"
#include "sdk/ThreadedOperator.h"
#include "tool/Controls.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace {

const int kMaxBlurPixels[] = {24, 48, 96};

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
    const int workers = static_cast<int>(state.range(2));
    PreparedRequest request(OneRow(), {maxBlurPixels * 100.0 / kBenchWidth, style});
    const int savedWorkers = ThreadedOperator::WorkerCount();
    ThreadedOperator::SetWorkerCount(workers);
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
    ThreadedOperator::SetWorkerCount(savedWorkers);
    state.counters["weights"] = static_cast<double>(weights);
    state.counters["weights_per_s"] =
        benchmark::Counter(static_cast<double>(weights), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(std::string(kBlurStyleButtons[style]) + ", " + std::to_string(workers)
                   + (workers == 1 ? " worker" : " workers"));
}

void TableArguments(benchmark::internal::Benchmark* bench)
{
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int style = 0; style < kBlurStyleCount; ++style) {
        for (const int pixels : kMaxBlurPixels) {
            bench->Args({style, pixels, 1});
            if (cores > 1) {
                bench->Args({style, pixels, cores});
            }
        }
    }
}

}  // namespace

BENCHMARK(BM_KernelTable)
    ->Apply(TableArguments)
    ->ArgNames({"style", "maxBlur_px", "workers"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
