#pragma once

#include <OpenImageIO/imageio.h>

#include <memory>
#include <string>

// The image library's writer for an output name, of the format that its
// extension chooses (or that the name itself is, as "png" is). Only formats
// whose files keep the render and read back whole with their colours are
// given: OpenEXR, TIFF, JPEG, JPEG 2000, PNG, PNM, BMP, DPX, GIF, HEIF,
// Radiance HDR, IFF, RLA, SGI, Targa and WebP. The library's other outputs
// are refused: "null" and "term" write no file at all, "zfile" keeps depth
// only, "ico" at most 256 pixels a side (its encoder crashes beyond), and
// "fits" names no channels, so colour comes back grey and a one-row image
// in another shape; so is any format that a library plug-in adds.
// Throws ImageFileError naming `path`, with the extensions that can be
// written (the first one the library knows for each of these formats).
std::unique_ptr<OIIO::ImageOutput> CreateImageOutput(const std::string& path);
