/*
 * Provides the reference adder. Each column forms its float weight, adds it to norm, then adds the
 * colour scaled by that weight through the RGB and alpha bases separately.
 */
#include "engine/KernelRow.h"

void AddKernelRowByColumn(const KernelRow& row, const Color& color, float w)
{
    const float* const weights = row.weights;
    float* const norm = row.norm;
    Color* const out = row.out;
    for (std::size_t p = 0; p < row.columns; ++p) {
        const float kw = w * weights[p];
        norm[p] += kw;
        const Color added = color * kw;
        // Color has no += of its own, so the sums go through its two bases: r, g and b first, then
        // a.
        static_cast<ColorRGB&>(out[p]) += added.RGB();
        static_cast<ColorAlpha&>(out[p]) += added.Alpha();
    }
}
