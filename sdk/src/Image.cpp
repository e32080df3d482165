#include "sdk/Image.h"
#include "sdk/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <vector>

namespace {

std::atomic<long> liveImages{0};

int NotNegative(int size)
{
    return size < 0 ? 0 : size;
}

// width x height x slots values, checked so that their byte count, for values
// of `bytesPerValue` bytes, can be allocated at all; throws std::bad_alloc when
// it cannot, as the allocation itself would fail.
size_t FloatCount(int width, int height, int slots, size_t bytesPerValue = sizeof(float))
{
    if (width < 0 || height < 0 || slots < 0) {
        throw std::bad_alloc();
    }
    // PTRDIFF_MAX, not SIZE_MAX: no object or vector may be larger.
    const size_t limit = static_cast<size_t>(PTRDIFF_MAX) / bytesPerValue;
    size_t count = static_cast<size_t>(width);
    for (const int factor : {height, slots}) {
        if (factor != 0 && count > limit / static_cast<size_t>(factor)) {
            throw std::bad_alloc();
        }
        count *= static_cast<size_t>(factor);
    }
    return count;
}

}  // namespace

Image::Image(int width, int height, NewPixels newPixels)
    : width(NotNegative(width)),
      height(NotNegative(height)),
      rowFloats(FloatCount(this->width, 1, kSlots)),
      pixels(nullptr)
{
    // At least one float, so that even an empty image owns a valid block.
    const size_t floats = FloatCount(this->width, this->height, kSlots);
    const size_t bytes = (floats == 0 ? 1 : floats) * sizeof(float);
    pixels = static_cast<float*>(newPixels == NewPixels::Zeroed ? AlignedCalloc(bytes, alignof(float))
                                                                 : AlignedMalloc(bytes, alignof(float)));
    if (!pixels) {
        throw std::bad_alloc();
    }
    liveImages.fetch_add(1, std::memory_order_relaxed);
}

Image::~Image()
{
    AlignedFree(pixels);
    liveImages.fetch_sub(1, std::memory_order_relaxed);
}

long Image::LiveCount()
{
    return liveImages.load(std::memory_order_relaxed);
}

double Image::StorageBytes(int width, int height)
{
    const double floats = static_cast<double>(NotNegative(width)) * NotNegative(height) * kSlots;
    return sizeof(float) * (floats == 0.0 ? 1.0 : floats);
}

namespace {

// A size given under `tag`, else the model image's, else -1.
long long SizeFrom(const TagList& tags, uint32_t tag, const Image* model, int (Image::*modelSize)() const)
{
    if (const Tag* given = tags.Find(tag)) {
        return given->Integer();
    }
    return model ? (model->*modelSize)() : -1;
}

bool IsImageSize(long long size)
{
    return size >= 0 && size <= INT32_MAX;
}

}  // namespace

Image* NewImage(const TagList& tags)
{
    const Tag* like = tags.Find(kNewImageLike);
    const Image* model = like ? static_cast<const Image*>(like->Pointer()) : nullptr;
    const long long width = SizeFrom(tags, kNewImageWidth, model, &Image::Width);
    const long long height = SizeFrom(tags, kNewImageHeight, model, &Image::Height);
    if (!IsImageSize(width) || !IsImageSize(height)) {
        return nullptr;
    }
    const Tag* kind = tags.Find(kNewImageKind);
    const bool filledWhole = kind != nullptr && kind->Integer() == kImageKindFilledWhole;
    try {
        return new Image(static_cast<int>(width), static_cast<int>(height),
                         filledWhole ? NewPixels::Unwritten : NewPixels::Zeroed);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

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
        Image* target = new Image(targetWidth, targetHeight, NewPixels::Unwritten);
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
