#pragma once

#include <cstddef>
#include <optional>

struct PictureSize {
    int width;
    int height;
};

// The size of a Windows bitmap held in memory, with or without its
// 14-byte file header ("BM"); nothing when the bytes are no bitmap. A
// negative height (a top-down bitmap) is given as its magnitude.
std::optional<PictureSize> BitmapSize(const unsigned char* data, size_t size);
