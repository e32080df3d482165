#include "sdk/Image.h"

#include "ImageSize.h"

#include <cstdlib>
#include <new>

namespace {

std::atomic<long> liveImages{0};

int NotNegative(int size)
{
    return size < 0 ? 0 : size;
}

}  // namespace

Image::Image(int width, int height)
    : width(NotNegative(width)),
      height(NotNegative(height)),
      rowFloats(FloatCount(this->width, 1, kSlots)),
      pixels(nullptr)
{
    // At least one float, so that even an empty image owns a valid block.
    const size_t floats = FloatCount(this->width, this->height, kSlots);
    pixels = static_cast<float*>(std::calloc(floats == 0 ? 1 : floats, sizeof(float)));
    if (!pixels) {
        throw std::bad_alloc();
    }
    liveImages.fetch_add(1, std::memory_order_relaxed);
}

Image::~Image()
{
    std::free(pixels);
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
