/*
 * The plain kernel-window adder and the choice of adder. ColumnLoop is the row body that
 * AddRowsUnderTheirLocks runs while holding that row's lock. It adds one column at a time, giving
 * the bits the other adders must match. FastestKernelWindowAdder picks one adder for the
 * processor, and KernelWindowAdders lists every adder it runs, the plain loop first.
 */
#include "engine/scatter/KernelWindow.h"

#include "engine/scatter/KernelWindowRows.h"

namespace {

struct ColumnLoop {
    const Color& color;
    float w;

    void operator()(const float* weights, float* norm, Color* out, std::size_t columns) const
    {
        for (std::size_t p = 0; p < columns; ++p) {
            const float kw = w * weights[p];
            norm[p] += kw;
            const Color added = color * kw;
            static_cast<ColorRGB&>(out[p]) += added.RGB();
            static_cast<ColorAlpha&>(out[p]) += added.Alpha();
        }
    }
};

}  // namespace

void AddKernelWindowByColumn(const KernelWindow& window, const Color& color, float w)
{
    AddRowsUnderTheirLocks(window, ColumnLoop{color, w});
}

KernelWindowAdder FastestKernelWindowAdder()
{
#if defined(__x86_64__)
    // The static is set on the first call only, so the processor is checked once and every later
    // call returns the same adder.
    static const KernelWindowAdder fastest = ProcessorHasAvx2() ? AddKernelWindowAvx2 : AddKernelWindowSse2;
    return fastest;
#else
    return AddKernelWindowByColumn;
#endif
}

std::vector<NamedKernelWindowAdder> KernelWindowAdders()
{
    std::vector<NamedKernelWindowAdder> adders{{"by column", AddKernelWindowByColumn}};
#if defined(__x86_64__)
    adders.push_back({"SSE2", AddKernelWindowSse2});
    if (ProcessorHasAvx2()) {
        adders.push_back({"AVX2", AddKernelWindowAvx2});
    }
#endif
    return adders;
}
