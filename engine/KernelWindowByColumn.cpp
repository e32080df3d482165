/*
 * Adds a kernel window into its accumulator rows with a plain scalar loop, the reference the
 * vector adders must match bit for bit; AddRowsUnderTheirLocks calls ColumnLoop with a row's
 * weights, norm and output.
 */
#include "engine/KernelWindowRows.h"

namespace {

struct ColumnLoop {
    const Color& color;
    float w;

    void operator()(const float* weights, float* norm, Color* out, std::size_t columns) const
    {
        for (std::size_t p = 0; p < columns; ++p) {
            // Norm gets w times the weight, and the output gets the colour scaled by that same
            // product, RGB and alpha added separately.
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
