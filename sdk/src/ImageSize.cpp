/*
 * Multiplies width, height and slots into a value count, and throws std::bad_alloc where the
 * product's bytes would exceed PTRDIFF_MAX.
 */
#include "ImageSize.h"

#include <cstdint>
#include <initializer_list>
#include <new>

size_t FloatCount(int width, int height, int slots, size_t bytesPerValue)
{
    if (width < 0 || height < 0 || slots < 0) {
        throw std::bad_alloc();
    }
    // PTRDIFF_MAX, not SIZE_MAX: no object or vector may be larger.
    const size_t limit = static_cast<size_t>(PTRDIFF_MAX) / bytesPerValue;
    size_t count = static_cast<size_t>(width);
    for (const int factor : {height, slots}) {
        // Dividing the limit instead of multiplying first means the check itself cannot overflow.
        if (factor != 0 && count > limit / static_cast<size_t>(factor)) {
            throw std::bad_alloc();
        }
        count *= static_cast<size_t>(factor);
    }
    return count;
}
