#pragma once

#include "sdk/Image.h"
#include "sdk/Recycled.h"

#include <OpenImageIO/imageio.h>

#include <cstdint>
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

// The same for a header of the test's own (windows, tiles, a type for each
// channel) and pixels given in `dataType`; TypeUnknown takes them as the
// file will store them, each channel in its own type.
void WriteSpecWithOiio(const std::string& path, const OIIO::ImageSpec& spec, OIIO::TypeDesc dataType, const void* pixels);

// The bytes of a value as a file stores it on this (little-endian) machine.
template <class Value>
std::vector<unsigned char> BytesOf(Value value)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    return std::vector<unsigned char>(bytes, bytes + sizeof value);
}

// A TIFF file of one 8-bit grey channel whose header claims width x height
// pixels, in strips of `rowsPerStrip` rows that all point at the one
// `stripData`, marked with TIFF's `compression` code (1 none, 8 deflate).
std::vector<unsigned char> ClaimingTiff(uint32_t width, uint32_t height, uint32_t rowsPerStrip, uint16_t compression,
                                        const std::vector<unsigned char>& stripData);

// The file's header as OpenImageIO reads it.
OIIO::ImageSpec SpecOf(const std::string& path);

// Every sample of the file in its stored integer form (for 16-bit files).
std::vector<unsigned short> Uint16SamplesOf(const std::string& path);
