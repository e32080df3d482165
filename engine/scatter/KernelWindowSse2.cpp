/*
 * The SSE2 adder, built only on x86-64, whose Sse2Row runs under each row's lock. It adds the odd
 * one and two columns first, so the loop takes the rest four at a time with no tail.
 */
#include "engine/scatter/KernelWindow.h"

#if defined(__x86_64__)

#include "engine/scatter/KernelWindowLanes.h"
#include "engine/scatter/KernelWindowRows.h"

namespace {

struct Sse2Row {
    const Color& color;
    float w;

    void operator()(const float* weights, float* norm, Color* out, std::size_t columns) const
    {
        const __m128 c = _mm_load_ps(&color.r);
        const __m128 w4 = _mm_set1_ps(w);
        std::size_t p = AddOneThenTwoColumns(weights, norm, out, columns, c, w4);
        for (; p < columns; p += 4) {
            const __m128 kw = _mm_mul_ps(w4, _mm_loadu_ps(weights + p));
            _mm_storeu_ps(norm + p, _mm_add_ps(_mm_loadu_ps(norm + p), kw));
            // Each lane i of kw is spread over column p + i's four channels, the same product and
            // sum as the plain loop.
            AddColor(out + p, c, Broadcast<0>(kw));
            AddColor(out + p + 1, c, Broadcast<1>(kw));
            AddColor(out + p + 2, c, Broadcast<2>(kw));
            AddColor(out + p + 3, c, Broadcast<3>(kw));
        }
    }
};

}  // namespace

void AddKernelWindowSse2(const KernelWindow& window, const Color& color, float w)
{
    AddRowsUnderTheirLocks(window, Sse2Row{color, w});
}

#endif
