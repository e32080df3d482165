#pragma once

#include "sdk/Image.h"
#include "sdk/TagList.h"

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
