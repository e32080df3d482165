#pragma once

#include "sdk/Image.h"
#include "sdk/TagList.h"

#include <cmath>
#include <string>

// Kernel images: the host calls that give them, the frame the built-in shapes
// are drawn in, and the check that a kernel image can become weights.

// --- The host calls ----------------------------------------------------------

// The tag lists of the two host calls that give kernel images. What the host
// makes of the value 7 under 0x10020002 and 0x10000003 is its own; the tool
// always asks for it.
constexpr int kKernelImageKind = 7;
constexpr int kKernelResizeFilter = 7;

// NewImage: a side x side image made like `like`.
inline TagList NewKernelImageTags(Image* like, int side)
{
    return TagList(kNewImageLike, like, kNewImageWidth, side, kNewImageHeight, side, kNewImageKind, kKernelImageKind,
                   0);
}

// Image::ResizeOfImage: a width x height resample.
inline TagList KernelResizeTags(int width, int height)
{
    return TagList(kResizeWidth, width, kResizeHeight, height, kResizeFilter, kKernelResizeFilter, 0);
}

// --- The drawing frame -------------------------------------------------------

// The frame shared by the built-in kernel shapes: a new side x side image
// made like `like`, each pixel holding shape(dx, dy, d) as a float in Blue,
// Green, Red and Alpha, where dx and dy are the pixel's column and row
// offsets from the centre (side - 1) / 2 and d = sqrt(dx^2 + dy^2), all in
// double precision. dy^2 is worked out once per row; a shape works out its
// own constants once before the frame runs.
//
// The shape is a template parameter so that the per-pixel call inlines: a
// kernel of side S costs S^2 evaluations and the render road draws about a
// hundred kernels per pixel of blur.
//
// Null when there is no image to make it like, when the side is 0 (no side
// could be worked out) or when the host gives no image.
template <class Shape>
Image* DrawKernelImage(Image* like, int side, const Shape& shape)
{
    if (like == nullptr || side < 1) {
        return nullptr;
    }
    Image* image = NewImage(NewKernelImageTags(like, side));
    if (image == nullptr) {
        return nullptr;
    }
    const double centre = (side - 1) * 0.5;
    const int width = image->Width();
    const int height = image->Height();
    // Slots past Alpha are not part of a kernel; zeroing them once keeps the
    // record's Z defined when the access writes it along.
    PixelRecord record{};
    PixelAccess access;
    for (int y = 0; y < height; ++y) {
        access.SetRow(image, y);
        const double dy = y - centre;
        const double dySquared = dy * dy;
        for (int x = 0; x < width; ++x) {
            const double dx = x - centre;
            const double d = std::sqrt(dx * dx + dySquared);
            const float value = static_cast<float>(shape(dx, dy, d));
            record[kBlue] = value;
            record[kGreen] = value;
            record[kRed] = value;
            record[kAlpha] = value;
            access.SetPixel(record);
        }
    }
    return image;
}

// --- The check (engine/kernels/KernelWeights.cpp) ----------------------------

// A kernel is the red channel of its image. One value there that is not a
// finite number would make every weight of the kernel NaN, and with it every
// output pixel that a splat reaches through it.

// Throws std::runtime_error "<name> has a red value that is not a finite
// number at column <x>, row <y>" for the first such pixel in row-major order;
// returns when there is none. A null image has none.
void EnsureFiniteRed(Image* image, const std::string& name);
