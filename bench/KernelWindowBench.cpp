// The kernel-window adders alone: one row of 1024 columns, kept in the
// first-level cache, added again and again, so that the one row lock taken
// per row costs next to nothing and only the columns' arithmetic and memory
// traffic are timed. The scatter's own figures (ScatterBench.cpp) add the
// row locks, the short rows of real kernels and the work per splat.
#include "engine/scatter/KernelWindow.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace {

constexpr std::size_t kColumns = 1024;

void BM_KernelWindowAlone(benchmark::State& state)
{
    // The arguments count the adders this processor runs.
    const NamedKernelWindowAdder adder = KernelWindowAdders().at(static_cast<std::size_t>(state.range(0)));
    const std::vector<float> weights(kColumns, 1.0f / kColumns);
    std::vector<float> norm(kColumns);
    std::vector<Color> out(kColumns);
    const std::vector<RowLock> locks(1);
    const KernelWindow window{weights.data(), kColumns, norm.data(), kColumns, out.data(), kColumns,
                              locks.data(),   1,        kColumns, nullptr, 0};
    const Color color(ColorRGB(0.25f, 0.5f, 0.75f), ColorAlpha(1.0f));
    for (auto _ : state) {
        adder.add(window, color, 0.5f);
        benchmark::ClobberMemory();
    }
    state.counters["applications_per_s"] = benchmark::Counter(
        static_cast<double>(kColumns), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(adder.name);
}

void AdderArguments(benchmark::internal::Benchmark* bench)
{
    const long adders = static_cast<long>(KernelWindowAdders().size());
    for (long adder = 0; adder < adders; ++adder) {
        bench->Arg(adder);
    }
}

}  // namespace

BENCHMARK(BM_KernelWindowAlone)->Apply(AdderArguments)->ArgName("adder");
