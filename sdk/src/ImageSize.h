#pragma once

#include <cstddef>

// width x height x slots values, checked so that their byte count, for values
// of `bytesPerValue` bytes, can be allocated at all; throws std::bad_alloc when
// it cannot, as the allocation itself would fail.
size_t FloatCount(int width, int height, int slots, size_t bytesPerValue = sizeof(float));
