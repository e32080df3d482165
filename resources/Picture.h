#pragma once

#include <cstddef>

// The tool picture: a 160 x 120, 24-bit, uncompressed, bottom-up BMP file,
// drawn at build time by MakePicture. Its resource ID is the one the
// registration record names.
inline constexpr int kToolPictureId = 101;
inline constexpr int kToolPictureWidth = 160;
inline constexpr int kToolPictureHeight = 120;

extern const unsigned char kToolPicture[];
extern const size_t kToolPictureSize;
