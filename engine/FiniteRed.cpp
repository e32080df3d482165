/*
 * Scans an image's Red values row by row through one PixelAccess, reading each pixel into a
 * record. It stops at the first NaN or infinity, reporting its position by the loop counters.
 */
#include "engine/FiniteRed.h"

#include "sdk/Image.h"

#include <cmath>
#include <stdexcept>

void EnsureFiniteRed(Image* image, const std::string& name)
{
    if (image == nullptr) {
        return;
    }
    PixelRecord record{};
    PixelAccess access;
    for (int y = 0; y < image->Height(); ++y) {
        // The access is repositioned at the start of every row, and the row's pixels are then read
        // left to right.
        access.SetRow(image, y);
        for (int x = 0; x < image->Width(); ++x) {
            access.GetPixel(record);
            if (!std::isfinite(record[kRed])) {
                throw std::runtime_error(name + " has a red value that is not a finite number at column " +
                                         std::to_string(x) + ", row " + std::to_string(y));
            }
        }
    }
}
