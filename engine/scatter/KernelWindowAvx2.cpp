#include "engine/scatter/KernelWindow.h"

#if defined(__x86_64__)

#include "engine/scatter/KernelWindowLanes.h"
#include "engine/scatter/KernelWindowRows.h"

#include <cstdint>
#include <immintrin.h>

// Only this file's adder uses AVX2, and only where the processor has it.
#define PELLUMBRA_AVX2 __attribute__((target("avx2")))

namespace {

// out[0] += color x kw0 and out[1] += color x kw1, kw0 standing in the low
// half of `kw` and kw1 in the high half, the colour in both halves of `color`.
PELLUMBRA_AVX2 inline void AddTwoColors(Color* out, __m256 color, __m256 kw)
{
    float* const sums = &out->r;
    _mm256_store_ps(sums, _mm256_add_ps(_mm256_load_ps(sums), _mm256_mul_ps(color, kw)));
}

// Lanes First and First + 1 of `values`, each spread over four lanes.
template <int First>
PELLUMBRA_AVX2 inline __m256 Spread(__m256 values)
{
    const __m256i lanes = _mm256_setr_epi32(First, First, First, First, First + 1, First + 1, First + 1, First + 1);
    return _mm256_permutevar8x32_ps(values, lanes);
}

inline bool OnPairBoundary(const Color* out)
{
    return reinterpret_cast<std::uintptr_t>(out) % 32 == 0;
}

struct Avx2Row {
    const Color& color;
    float w;

    // A first column alone where the row's Colors begin halfway between two
    // 32-byte boundaries, so that no pair of Colors after it straddles a
    // cache line; then groups of eight; then four, two and one as they remain.
    PELLUMBRA_AVX2 void operator()(const float* weights, float* norm, Color* out, std::size_t columns) const
    {
        const __m128 c = _mm_load_ps(&color.r);
        const __m256 c8 = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(&color.r));
        const __m128 w4 = _mm_set1_ps(w);
        const __m256 w8 = _mm256_set1_ps(w);
        if (columns != 0 && !OnPairBoundary(out)) {
            AddOneThenTwoColumns(weights, norm, out, 1, c, w4);
            ++weights;
            ++norm;
            ++out;
            --columns;
        }
        std::size_t p = 0;
        for (; p + 8 <= columns; p += 8) {
            const __m256 kw = _mm256_mul_ps(w8, _mm256_loadu_ps(weights + p));
            _mm256_storeu_ps(norm + p, _mm256_add_ps(_mm256_loadu_ps(norm + p), kw));
            AddTwoColors(out + p, c8, Spread<0>(kw));
            AddTwoColors(out + p + 2, c8, Spread<2>(kw));
            AddTwoColors(out + p + 4, c8, Spread<4>(kw));
            AddTwoColors(out + p + 6, c8, Spread<6>(kw));
        }
        if (columns - p >= 4) {
            const __m128 kw = _mm_mul_ps(w4, _mm_loadu_ps(weights + p));
            _mm_storeu_ps(norm + p, _mm_add_ps(_mm_loadu_ps(norm + p), kw));
            const __m256 low = _mm256_castps128_ps256(kw);
            AddTwoColors(out + p, c8, Spread<0>(low));
            AddTwoColors(out + p + 2, c8, Spread<2>(low));
            p += 4;
        }
        AddOneThenTwoColumns(weights + p, norm + p, out + p, columns - p, c, w4);
    }
};

}  // namespace

PELLUMBRA_AVX2 void AddKernelWindowAvx2(const KernelWindow& window, const Color& color, float w)
{
    AddRowsUnderTheirLocks(window, Avx2Row{color, w});
}

// The compiler's check also asks the system whether it saves the AVX
// registers; it may run before the start-up code that fills in what it reads,
// hence the explicit set-up.
bool ProcessorHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#else

bool ProcessorHasAvx2()
{
    return false;
}

#endif
