#pragma once

#include "host/Recycled.h"
#include "sdk/Image.h"

#include <OpenImageIO/imageio.h>

#include <functional>
#include <string>
#include <vector>

// The five slots of one pixel (Blue, Green, Red, Alpha, Z).
inline float* PixelOf(Image& image, int x, int y)
{
    return image.Row(y) + static_cast<size_t>(x) * Image::kSlots;
}

inline const float* PixelOf(const Image& image, int x, int y)
{
    return image.Row(y) + static_cast<size_t>(x) * Image::kSlots;
}

// A host image whose every pixel `paint` sets; pixels start at 0.
Recycled<Image> PaintedImage(int width, int height, const std::function<void(int x, int y, float* pixel)>& paint);

// Writes interleaved samples with OpenImageIO itself, so that a test's input
// file does not depend on the writer under test.
void WriteWithOiio(const std::string& path, int width, int height, const std::vector<std::string>& channels,
                   OIIO::TypeDesc type, const std::vector<float>& samples);

// The file's header as OpenImageIO reads it.
OIIO::ImageSpec SpecOf(const std::string& path);

// Every sample of the file in its stored integer form (for 16-bit files).
std::vector<unsigned short> Uint16SamplesOf(const std::string& path);
