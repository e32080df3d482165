#include "engine/scatter/KernelWindow.h"

#include "engine/DofEngine.h"
#include "engine/kernels/KernelTable.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const std::string kColorSums(DofEngine::kColorSumsChannel);
const std::string kWeightSums(DofEngine::kWeightSumsChannel);

// The weight every splat without a usable kernel is placed with: all of it on
// its own pixel, as entry 0 places it, so that no light is lost.
const float kUnitKernel[1] = {1.0f};

// A square of side 2 half + 1, row-major, and its rows' spans of non-zero
// weights (null where the entry has none, or where the splat's colour must
// add whole rows).
struct KernelView {
    const float* weights;
    std::int64_t half;
    const KernelRowSpan* spans;
};

// The table entry of a splat's circle of confusion (KernelEntryOf). coc is
// worked out in double precision and rounded to float; a coc that is not a
// number, or not below maxBlur, counts as maxBlur.
std::size_t KernelEntry(const Splat& splat, float focusDistance, float maxBlur, float kernelSizeStep,
                        std::size_t entries)
{
    const double difference = static_cast<double>(splat.distance) - focusDistance;
    const float coc = static_cast<float>(std::fabs(difference) / splat.distance * maxBlur);
    const float c = coc < maxBlur ? coc : maxBlur;
    return KernelEntryOf(c, kernelSizeStep, entries);
}

// Entry k of the table, or the unit kernel when the table has no such entry or
// the entry does not hold the (2h + 1)^2 weights its index promises (an entry
// left empty because no kernel was made for its size).
KernelView KernelOf(const KernelTable& table, const KernelSpanTable& spans, std::size_t k, float kernelSizeStep)
{
    const KernelView unit{kUnitKernel, 0, nullptr};
    if (k >= table.size()) {
        return unit;
    }
    const std::int64_t half = KernelEntryHalfSide(k, kernelSizeStep);
    const std::uint64_t side = static_cast<std::uint64_t>(2 * half + 1);
    const std::vector<float>& entry = table[k];
    if (side > UINT32_MAX || entry.size() != side * side) {
        return unit;
    }
    const bool spansMade = k < spans.size() && spans[k].size() == side;
    return KernelView{entry.data(), half, spansMade ? spans[k].data() : nullptr};
}

// NaN or infinity times a zero weight is NaN, which the zeros outside the
// spans must go on adding.
bool IsFinite(const Color& color)
{
    return std::isfinite(color.r) && std::isfinite(color.g) && std::isfinite(color.b) && std::isfinite(color.a);
}

// Any splat that can reach a pixel of an int-sized image through a kernel that
// fits in memory lies well inside this range; positions outside it, infinite
// or not a number reach no pixel.
bool PositionCanReachImage(float position)
{
    return position > -1073741824.0f && position < 1073741824.0f;
}

// The storage the scatter adds into: "OutRGBA" rows of `width` Colors,
// "Norm" rows of `pitch` floats, row r guarded by rowLocks[r].
struct Accumulation {
    Color* out;
    float* norm;
    std::size_t width;
    std::size_t pitch;
    const std::vector<RowLock>& rowLocks;
};

// The part of the image that one footprint cell's kernel covers, rows y0 to
// y1 and columns x0 to x1, and the kernel row and column under pixel
// (x0, y0).
struct Window {
    std::int64_t x0;
    std::int64_t x1;
    std::int64_t y0;
    std::int64_t y1;
    std::int64_t firstRow;
    std::int64_t firstColumn;
};

// Adds w x kernel into "Norm" and colour x w x kernel into "OutRGBA" over the
// window, one kernel row at a time, each under its own row's lock; only the
// rows' spans where the kernel has them.
void AddKernel(const Accumulation& into, const KernelView& kernel, const Window& window, const Color& color,
               float w, KernelWindowAdder add)
{
    const std::size_t x0 = static_cast<std::size_t>(window.x0);
    const std::size_t y0 = static_cast<std::size_t>(window.y0);
    const std::int64_t side = 2 * kernel.half + 1;
    const KernelWindow onImage{kernel.weights + window.firstRow * side + window.firstColumn,
                               static_cast<std::size_t>(side),
                               into.norm + y0 * into.pitch + x0,
                               into.pitch,
                               into.out + y0 * into.width + x0,
                               into.width,
                               into.rowLocks.data() + y0,
                               static_cast<std::size_t>(window.y1 - window.y0 + 1),
                               static_cast<std::size_t>(window.x1 - window.x0 + 1),
                               kernel.spans == nullptr ? nullptr : kernel.spans + window.firstRow,
                               static_cast<std::size_t>(window.firstColumn)};
    add(onImage, color, w);
}

}  // namespace

void DofEngine::ScatterSplat(const Splat* splat)
{
    ScatterSplatWith(*this, *splat, FastestKernelWindowAdder());
}

void ScatterSplatWith(DofEngine& engine, const Splat& s, KernelWindowAdder add)
{
    const KernelTable& table = engine.kernelTable;
    ChannelImage& sums = engine.accumulators;
    const float step = engine.kernelSizeStep;
    const std::size_t k =
        engine.depthEnabled ? KernelEntry(s, engine.focusDistance, engine.maxBlur, step, table.size()) : 0;
    KernelView kernel = KernelOf(table, engine.kernelSpans, k, step);
    if (!IsFinite(s.color)) {
        kernel.spans = nullptr;
    }
    const Accumulation into{sums.GetRGBAChannel(kColorSums), sums.GetFloatChannel(kWeightSums),
                            static_cast<std::size_t>(sums.width), static_cast<std::size_t>(sums.pitch),
                            engine.rowLocks};

    if (!PositionCanReachImage(s.x) || !PositionCanReachImage(s.y)) {
        return;
    }
    const std::int64_t h = kernel.half;
    const std::int64_t ix = static_cast<std::int64_t>(std::floor(s.x));
    const std::int64_t iy = static_cast<std::int64_t>(std::floor(s.y));
    const float fx = s.x - static_cast<float>(ix);
    const float fy = s.y - static_cast<float>(iy);

    // The bilinear footprint: cells (j, i) in the order (0, 0), (0, 1),
    // (1, 0), (1, 1), each centring the kernel on pixel (ix + i, iy + j).
    for (std::int64_t j = 0; j < 2; ++j) {
        const float wy = j == 0 ? 1.0f - fy : fy;
        const std::int64_t centreY = iy + j;
        const std::int64_t y0 = std::max<std::int64_t>(centreY - h, 0);
        const std::int64_t y1 = std::min<std::int64_t>(centreY + h, sums.height - 1);
        if (!(wy > 0.0f) || y0 > y1) {
            continue;
        }
        for (std::int64_t i = 0; i < 2; ++i) {
            const double wx = i == 0 ? 1.0 - fx : static_cast<double>(fx);
            const std::int64_t centreX = ix + i;
            const std::int64_t x0 = std::max<std::int64_t>(centreX - h, 0);
            const std::int64_t x1 = std::min<std::int64_t>(centreX + h, sums.width - 1);
            if (!(wx > 0.0) || x0 > x1) {
                continue;
            }
            const float w = static_cast<float>(wx * s.weight * wy);
            const Window window{x0, x1, y0, y1, y0 - centreY + h, x0 - centreX + h};
            AddKernel(into, kernel, window, s.color, w, add);
        }
    }
}
