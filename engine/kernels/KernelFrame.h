#pragma once

#include "sdk/Image.h"
#include "sdk/TagList.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

// Kernel images: the host calls that give them, the frame the built-in shapes
// are drawn in, and the check that a kernel image can become weights.

// --- The host calls ----------------------------------------------------------

// The tag lists of the two host calls that give kernel images. What the host
// makes of the value 7 under 0x10020002 and 0x10000003 is its own; the tool
// always asks for it. (This SDK leaves the pixels of an image of kind 7
// unzeroed, as the frame below writes every one.)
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
Image* DrawKernelImage(Image* like, int side, const Shape& shape);

// The same frame for a shape whose value depends on d alone, profile(d): the
// same image, bit for bit, with about an eighth of the evaluations.
//
// Mirroring a pixel across the centre row or column negates dx or dy
// exactly (both are whole or half numbers), and swapping dx and dy swaps
// the two terms of dx^2 + dy^2, which a float addition does not tell apart.
// So the eight pixels that share a pair of offsets |dx|, |dy| share the bits
// of d, and with them the value: it is worked out once for |dx| <= |dy| in
// the quadrant at and beyond the centre, and copied to the others.
template <class Profile>
Image* DrawRadialKernelImage(Image* like, int side, const Profile& profile);

namespace kernel_frame {

inline Image* NewKernelImage(Image* like, int side)
{
    if (like == nullptr || side < 1) {
        return nullptr;
    }
    return NewImage(NewKernelImageTags(like, side));
}

// One row of the image from its values, each written into Blue, Green, Red
// and Alpha. Slots past Alpha are not part of a kernel; the record's Z is
// zeroed once so that the access writes it along defined.
template <class ValueOf>
void WriteKernelRow(Image* image, int y, ValueOf valueOf)
{
    PixelRecord record{};
    PixelAccess access;
    access.SetRow(image, y);
    for (int x = 0; x < image->Width(); ++x) {
        const float value = valueOf(x);
        record[kBlue] = value;
        record[kGreen] = value;
        record[kRed] = value;
        record[kAlpha] = value;
        access.SetPixel(record);
    }
}

}  // namespace kernel_frame

template <class Shape>
Image* DrawKernelImage(Image* like, int side, const Shape& shape)
{
    Image* image = kernel_frame::NewKernelImage(like, side);
    if (image == nullptr) {
        return nullptr;
    }
    const double centre = (side - 1) * 0.5;
    for (int y = 0; y < image->Height(); ++y) {
        const double dy = y - centre;
        const double dySquared = dy * dy;
        kernel_frame::WriteKernelRow(image, y, [&](int x) {
            const double dx = x - centre;
            return static_cast<float>(shape(dx, dy, std::sqrt(dx * dx + dySquared)));
        });
    }
    return image;
}

template <class Profile>
Image* DrawRadialKernelImage(Image* like, int side, const Profile& profile)
{
    Image* image = kernel_frame::NewKernelImage(like, side);
    if (image == nullptr) {
        return nullptr;
    }
    const double centre = (side - 1) * 0.5;
    // Row and column `near` lie at or just beyond the centre; `reach` of them
    // from there to the border hold every |offset| once.
    const int near = side / 2;
    const int reach = side - near;
    const size_t stride = static_cast<size_t>(reach);
    std::vector<float> quadrant(stride * stride);
    for (int j = 0; j < reach; ++j) {
        const double dy = (near + j) - centre;
        const double dySquared = dy * dy;
        for (int i = 0; i <= j; ++i) {
            const double dx = (near + i) - centre;
            const float value = static_cast<float>(profile(std::sqrt(dx * dx + dySquared)));
            quadrant[static_cast<size_t>(j) * stride + static_cast<size_t>(i)] = value;
            quadrant[static_cast<size_t>(i) * stride + static_cast<size_t>(j)] = value;
        }
    }
    // The quadrant index of row or column k: its mirror beyond the centre.
    const auto beyond = [side, near](int k) { return static_cast<size_t>((k >= near ? k : side - 1 - k) - near); };
    for (int y = 0; y < image->Height(); ++y) {
        const float* row = quadrant.data() + beyond(y) * stride;
        kernel_frame::WriteKernelRow(image, y, [&](int x) { return row[beyond(x)]; });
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
