// The scatter alone: kernel-weight applications per second (one application
// is one kernel weight added into "Norm" and "OutRGBA" for one pixel) over
// the splats of the 1920 x 1080 bench scene, polygon kernel, at "MaxBlurSize"
// 1, 2.5 and 5 (the first argument, in tenths); and the same scene with a
// noisy depth, whose neighbouring splats pick kernels of different sizes.
#include "BenchScene.h"

#include "engine/kernels/KernelShapes.h"
#include "engine/scatter/KernelWindow.h"
#include "sdk/ThreadedOperator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kMaxBlurSizeTenths[] = {10, 25, 50};

ScatterSet& SetOf(const benchmark::State& state, BenchDepth depth = BenchDepth::Smooth)
{
    return ScatterSetFor({static_cast<double>(state.range(0)) / 10.0, kPolygonStyle}, depth);
}

void ReportApplications(benchmark::State& state, const ScatterSet& set, const std::string& label)
{
    const double applications = static_cast<double>(set.applications);
    state.counters["applications"] = applications;
    state.counters["added"] = static_cast<double>(set.added);
    state.counters["applications_per_s"] =
        benchmark::Counter(applications, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(label);
}

// The tool's own path: DoMultiProcess handing chunks to ProcessChunk on the
// given number of workers (the second argument).
void ScatterOnWorkers(benchmark::State& state, BenchDepth depth)
{
    ScatterSet& set = SetOf(state, depth);
    PreparedRequest& request = *set.request;
    const int workers = static_cast<int>(state.range(1));
    const int savedWorkers = ThreadedOperator::WorkerCount();
    ThreadedOperator::SetWorkerCount(workers);
    for (auto _ : state) {
        state.PauseTiming();
        request.ZeroAccumulators();
        state.ResumeTiming();
        request.Scatter();
    }
    ThreadedOperator::SetWorkerCount(savedWorkers);
    ReportApplications(state, set, std::to_string(workers) + (workers == 1 ? " worker" : " workers"));
}

void BM_Scatter(benchmark::State& state)
{
    ScatterOnWorkers(state, BenchDepth::Smooth);
}

void BM_ScatterNoisyDepth(benchmark::State& state)
{
    ScatterOnWorkers(state, BenchDepth::Noisy);
}

// Every splat in order on this thread, each footprint cell added by one of the
// adders this processor runs (the second argument): the plain column loop
// against the vector ones.
void BM_ScatterRows(benchmark::State& state)
{
    // The arguments count the adders this processor runs.
    const NamedKernelWindowAdder adder = KernelWindowAdders().at(static_cast<std::size_t>(state.range(1)));
    ScatterSet& set = SetOf(state);
    PreparedRequest& request = *set.request;
    for (auto _ : state) {
        state.PauseTiming();
        request.ZeroAccumulators();
        state.ResumeTiming();
        for (const Splat& splat : request.Tool().splats) {
            ScatterSplatWith(request.Tool(), splat, adder.add);
        }
    }
    ReportApplications(state, set, adder.name);
}

void WorkerArgumentsAt(benchmark::internal::Benchmark* bench, int tenths)
{
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bench->Args({tenths, 1});
    if (cores > 1) {
        bench->Args({tenths, cores});
    }
}

void WorkerArguments(benchmark::internal::Benchmark* bench)
{
    for (const int tenths : kMaxBlurSizeTenths) {
        WorkerArgumentsAt(bench, tenths);
    }
}

// A noisy depth at the larger blurs, where most splats have kernels of their
// own size.
void NoisyDepthArguments(benchmark::internal::Benchmark* bench)
{
    WorkerArgumentsAt(bench, 25);
    WorkerArgumentsAt(bench, 50);
}

// The CPU time is that of every worker, so that its growth from one worker
// to several shows what they lose to one another.
void TimedOnWorkers(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"MaxBlurSize_x10", "workers"})
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

void AdderArguments(benchmark::internal::Benchmark* bench)
{
    const long adders = static_cast<long>(KernelWindowAdders().size());
    for (const int tenths : kMaxBlurSizeTenths) {
        for (long adder = 0; adder < adders; ++adder) {
            bench->Args({tenths, adder});
        }
    }
}

}  // namespace

BENCHMARK(BM_Scatter)->Apply(WorkerArguments)->Apply(TimedOnWorkers);
BENCHMARK(BM_ScatterNoisyDepth)->Apply(NoisyDepthArguments)->Apply(TimedOnWorkers);
BENCHMARK(BM_ScatterRows)
    ->Apply(AdderArguments)
    ->ArgNames({"MaxBlurSize_x10", "adder"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
