#include "sdk/Image.h"

#include "ImageSize.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// The source samples that make one output sample along one axis.
struct Taps {
    int first = 0;
    std::vector<double> weights;
};

// Triangle filter from `source` samples to `target` samples. Its half width
// is one source sample when enlarging and the scale factor when shrinking, so
// that every source sample takes part; taps outside the source are dropped
// and the rest normalised, which keeps a constant image constant up to the
// edges.
std::vector<Taps> TentTaps(int source, int target)
{
    const double scale = static_cast<double>(source) / target;
    const double radius = std::max(1.0, scale);
    std::vector<Taps> axis(static_cast<size_t>(target));
    for (int out = 0; out < target; ++out) {
        const double centre = (out + 0.5) * scale - 0.5;
        const int first = std::max(0, static_cast<int>(std::ceil(centre - radius)));
        const int last = std::min(source - 1, static_cast<int>(std::floor(centre + radius)));
        Taps& taps = axis[static_cast<size_t>(out)];
        taps.first = first;
        taps.weights.reserve(static_cast<size_t>(std::max(0, last - first + 1)));
        double sum = 0.0;
        for (int in = first; in <= last; ++in) {
            const double weight = std::max(0.0, 1.0 - std::fabs(in - centre) / radius);
            taps.weights.push_back(weight);
            sum += weight;
        }
        for (double& weight : taps.weights) {
            weight /= sum;
        }
    }
    return axis;
}

// Filters every row of `source` across, into rows of `width` samples.
std::vector<double> ResizeRows(const Image& source, int width)
{
    const std::vector<Taps> across = TentTaps(source.Width(), width);
    std::vector<double> rows(FloatCount(width, source.Height(), Image::kSlots, sizeof(double)));
    double* out = rows.data();
    for (int y = 0; y < source.Height(); ++y) {
        const float* row = source.Row(y);
        for (const Taps& taps : across) {
            for (size_t t = 0; t < taps.weights.size(); ++t) {
                const float* pixel = row + static_cast<size_t>(taps.first + static_cast<int>(t)) * Image::kSlots;
                for (int s = 0; s < Image::kSlots; ++s) {
                    out[s] += taps.weights[t] * pixel[s];
                }
            }
            out += Image::kSlots;
        }
    }
    return rows;
}

// Filters the across-filtered rows down, into `target`.
void ResizeColumns(const std::vector<double>& rows, int sourceHeight, Image& target)
{
    const std::vector<Taps> down = TentTaps(sourceHeight, target.Height());
    const size_t rowValues = static_cast<size_t>(target.Width()) * Image::kSlots;
    for (int y = 0; y < target.Height(); ++y) {
        const Taps& taps = down[static_cast<size_t>(y)];
        float* out = target.Row(y);
        for (size_t v = 0; v < rowValues; ++v) {
            double sum = 0.0;
            for (size_t t = 0; t < taps.weights.size(); ++t) {
                sum += taps.weights[t] * rows[(static_cast<size_t>(taps.first) + t) * rowValues + v];
            }
            out[v] = static_cast<float>(sum);
        }
    }
}

// What an allocation costs the allocator beside the bytes asked for, at most.
constexpr double kBlockBookkeeping = 16.0;

// The taps of one axis from `source` to `target` samples: the Taps records
// and, for each, at most 2 radius + 1 weights (the whole numbers within
// radius of its centre).
double TapBytes(int source, int target)
{
    const double radius = std::max(1.0, static_cast<double>(source) / target);
    const double weights = 2.0 * radius + 1.0;
    return kBlockBookkeeping + target * (sizeof(Taps) + kBlockBookkeeping + weights * sizeof(double));
}

int RequestedSize(const TagList& tags, uint32_t tag)
{
    const Tag* size = tags.Find(tag);
    if (!size || size->Integer() < 1 || size->Integer() > INT32_MAX) {
        return 0;
    }
    return static_cast<int>(size->Integer());
}

}  // namespace

Image* Image::ResizeOfImage(const TagList& tags) const
{
    const int targetWidth = RequestedSize(tags, kResizeWidth);
    const int targetHeight = RequestedSize(tags, kResizeHeight);
    // An empty source has nothing to resample from.
    if (targetWidth < 1 || targetHeight < 1 || width < 1 || height < 1) {
        return nullptr;
    }
    try {
        const std::vector<double> rows = ResizeRows(*this, targetWidth);
        Image* target = new Image(targetWidth, targetHeight);
        ResizeColumns(rows, height, *target);
        return target;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

double Image::ResizeWorkingBytes(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    if (targetWidth < 1 || targetHeight < 1 || sourceWidth < 1 || sourceHeight < 1) {
        return 0.0;
    }
    const double rows = static_cast<double>(targetWidth) * sourceHeight * kSlots * sizeof(double);
    return rows + kBlockBookkeeping + TapBytes(sourceWidth, targetWidth) + TapBytes(sourceHeight, targetHeight);
}
