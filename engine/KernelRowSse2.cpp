/*
 * Adds one kernel row, scaled by w, into the row's norm and colour accumulators with SSE2, four
 * columns per step, once AddOneThenTwoColumns has taken the leading columns and returned where
 * those steps begin.
 */
#include "engine/KernelRow.h"

#if defined(__x86_64__)

#include "engine/KernelRowLanes.h"

void AddKernelRowSse2(const KernelRow& row, const Color& color, float w)
{
    // Copies, so that the compiler need not reload them after every store.
    const float* const weights = row.weights;
    float* const norm = row.norm;
    Color* const out = row.out;
    const std::size_t columns = row.columns;
    // The aligned load reads four floats from color.r on, so the colour's first four channels must
    // lie together on a 16-byte boundary.
    const __m128 c = _mm_load_ps(&color.r);
    const __m128 w4 = _mm_set1_ps(w);
    std::size_t p = AddOneThenTwoColumns(weights, norm, out, columns, c, w4);
    for (; p < columns; p += 4) {
        // kw holds w times four weights: it is added to norm as it stands, and each lane,
        // broadcast, scales the colour for its own column.
        const __m128 kw = _mm_mul_ps(w4, _mm_loadu_ps(weights + p));
        _mm_storeu_ps(norm + p, _mm_add_ps(_mm_loadu_ps(norm + p), kw));
        AddColor(out + p, c, Broadcast<0>(kw));
        AddColor(out + p + 1, c, Broadcast<1>(kw));
        AddColor(out + p + 2, c, Broadcast<2>(kw));
        AddColor(out + p + 3, c, Broadcast<3>(kw));
    }
}

#endif
