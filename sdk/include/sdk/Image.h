#pragma once

#include "sdk/Object.h"

#include <cstddef>

// What the pixel access moves for one pixel. Slots 0 to 4 are Blue, Green,
// Red, Alpha and Z; images store only those five, the rest exist so that a
// tool can keep its own data beside a pixel without an image noticing.
struct PixelRecord {
    float slot[128];
    float& operator[](int index) { return slot[index]; }
    float operator[](int index) const { return slot[index]; }
};

enum PixelSlot { kBlue = 0, kGreen = 1, kRed = 2, kAlpha = 3, kZ = 4 };

// Tags of NewImage.
constexpr uint32_t kNewImageLike = 0x60020000;
constexpr uint32_t kNewImageWidth = 0x10020000;
constexpr uint32_t kNewImageHeight = 0x10020001;
constexpr uint32_t kNewImageKind = 0x10020002;
constexpr uint32_t kNewImageDepth = 0x10020003;
// The kind (0x10020002) of an image its maker fills whole before anything
// reads it, as a kernel image is drawn: its pixels are left as the allocator
// gives them, since zeroing them first would only write them twice. Every
// other image comes zeroed.
constexpr int kImageKindFilledWhole = 7;
// Tags of Image::ResizeOfImage.
constexpr uint32_t kResizeWidth = 0x10000000;
constexpr uint32_t kResizeHeight = 0x10000001;
constexpr uint32_t kResizeFilter = 0x10000003;

// What a new image's pixels hold: zeros, or whatever the allocator gives,
// for an image that is written whole before it is read.
enum class NewPixels { Zeroed, Unwritten };

// A float image of Width() x Height() pixels, each stored as its five slots
// Blue, Green, Red, Alpha, Z, rows top to bottom.
class Image : public Parameter {
public:
    static constexpr int kSlots = 5;

    // An image, zeroed unless asked otherwise; a negative size counts as 0.
    // Throws std::bad_alloc when the storage cannot be had (or its byte count
    // does not fit in size_t).
    Image(int width, int height, NewPixels pixels = NewPixels::Zeroed);
    ~Image() override;

    int Width() const { return width; }
    int Height() const { return height; }

    // The first slot of pixel (0, y).
    float* Row(int y) { return pixels + static_cast<size_t>(y) * rowFloats; }
    const float* Row(int y) const { return pixels + static_cast<size_t>(y) * rowFloats; }

    // A new image of exactly (0x10000000 width, 0x10000001 height), resampled
    // from this one with a separable triangle filter that widens when it
    // shrinks; this image is left as it was. Null for a size below 1.
    Image* ResizeOfImage(const TagList& tags) const;

    template <class... Rest>
    Image* ResizeOfImage(uint32_t first, Rest&&... rest) const
    {
        return ResizeOfImage(TagList(first, std::forward<Rest>(rest)...));
    }

    static long LiveCount();

    // The bytes of pixel storage of a width x height image: five floats a
    // pixel, and one float for an empty image. A double, so that no size an
    // int can hold overflows it.
    static double StorageBytes(int width, int height);

    // The most a ResizeOfImage from a sourceWidth x sourceHeight image to
    // targetWidth x targetHeight takes at once beside the image it returns:
    // the rows filtered across (a double per slot, targetWidth x sourceHeight
    // pixels) and the filter taps of both axes, with the allocator's
    // bookkeeping of each block.
    static double ResizeWorkingBytes(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

private:
    int width;
    int height;
    size_t rowFloats;
    float* pixels;
};

// A new image, made like 0x60020000's image (its size) unless 0x10020000 and
// 0x10020001 give the width and height; zeroed, unless 0x10020002 gives
// kImageKindFilledWhole. 0x10020002 and 0x10020003 change nothing else: every
// image holds float BGRAZ. Null when no size can be found or the storage
// cannot be had.
Image* NewImage(const TagList& tags);

template <class... Rest>
Image* NewImage(uint32_t first, Rest&&... rest)
{
    return NewImage(TagList(first, std::forward<Rest>(rest)...));
}

// Row-wise pixel access: set up at column 0 of a row, then each Get or Set
// moves one whole PixelRecord and steps one column to the right. Only the
// stored slots are moved; the others of a record read into are left alone.
class PixelAccess {
public:
    PixelAccess() = default;

    void SetRow(Image* image, int y) { cursor = image->Row(y); }

    void GetPixel(PixelRecord& record)
    {
        for (int s = 0; s < Image::kSlots; ++s) {
            record.slot[s] = cursor[s];
        }
        cursor += Image::kSlots;
    }

    void SetPixel(const PixelRecord& record)
    {
        for (int s = 0; s < Image::kSlots; ++s) {
            cursor[s] = record.slot[s];
        }
        cursor += Image::kSlots;
    }

private:
    float* cursor = nullptr;
};
