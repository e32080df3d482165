#pragma once

#include "engine/Color.h"

#include <cstddef>
#include <emmintrin.h>

// SSE2 pieces shared by the kernel-window adders. They have internal linkage, so
// that each adder's file keeps copies compiled for its own instruction set.
namespace {

// out += color x kw, kw standing in every lane.
inline void AddColor(Color* out, __m128 color, __m128 kw)
{
    float* const sums = &out->r;
    _mm_store_ps(sums, _mm_add_ps(_mm_load_ps(sums), _mm_mul_ps(color, kw)));
}

template <int Lane>
inline __m128 Broadcast(__m128 values)
{
    return _mm_shuffle_ps(values, values, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
}

// Two floats into the low lanes, and back; the high lanes are not stored.
inline __m128 LoadTwo(const float* values)
{
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(values)));
}

inline void StoreTwo(float* values, __m128 pair)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(values), _mm_castps_si128(pair));
}

// The first columns of a row, one and then two, that leave a multiple of
// four; returns the columns done.
inline std::size_t AddOneThenTwoColumns(const float* weights, float* norm, Color* out, std::size_t columns,
                                        __m128 color, __m128 w)
{
    std::size_t p = 0;
    if (columns & 1) {
        const __m128 kw = _mm_mul_ss(w, _mm_load_ss(weights));
        _mm_store_ss(norm, _mm_add_ss(_mm_load_ss(norm), kw));
        AddColor(out, color, Broadcast<0>(kw));
        p = 1;
    }
    if (columns & 2) {
        const __m128 kw = _mm_mul_ps(w, LoadTwo(weights + p));
        StoreTwo(norm + p, _mm_add_ps(LoadTwo(norm + p), kw));
        AddColor(out + p, color, Broadcast<0>(kw));
        AddColor(out + p + 1, color, Broadcast<1>(kw));
        p += 2;
    }
    return p;
}

}  // namespace
