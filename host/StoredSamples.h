#pragma once

#include <OpenImageIO/typedesc.h>

#include <cstddef>

// A row of pixels as an image file stores them: `width` pixels, each
// `pixelBytes` bytes of channels of the file's own types.
struct StoredRow {
    const unsigned char* bytes;
    int width;
    size_t pixelBytes;
};

// Sets target[0], target[step], ... target[(width - 1) x step] from the
// channel of `type` that lies `offset` bytes into each of the row's pixels.
// Float and half samples and integers of 32 bits or more are taken as stored
// (a 32-bit integer 1000 gives 1000.0f, rounded to float where it has more
// than 24 significant bits); 8- and 16-bit integers are scaled so that their
// type's largest value gives 1 (an unsigned 8-bit 51 gives 0.2f, a signed
// 16-bit 32767 gives 1.0f). False, with the target left as it was, for a
// type that holds no numbers.
bool StoreChannel(const StoredRow& row, size_t offset, OIIO::TypeDesc type, float* target, int step);
