#include "host/StoredSamples.h"

#include <OpenImageIO/half.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

using OIIO::TypeDesc;

// What a stored sample is multiplied by: the same float reciprocal of the
// type's largest value as OpenImageIO's own conversion uses.
template <class Stored>
float ScaleOf()
{
    constexpr bool narrowInteger = std::numeric_limits<Stored>::is_integer && sizeof(Stored) <= 2;
    return narrowInteger ? 1.0f / static_cast<float>(std::numeric_limits<Stored>::max()) : 1.0f;
}

// Samples may lie at any byte of a pixel that mixes types, so they are
// copied out rather than read in place.
template <class Stored>
void StoreSamples(const StoredRow& row, size_t offset, float* target, int step)
{
    const float scale = ScaleOf<Stored>();
    const unsigned char* sample = row.bytes + offset;
    for (int x = 0; x < row.width; ++x) {
        Stored value;
        std::memcpy(&value, sample, sizeof value);
        *target = static_cast<float>(value) * scale;
        target += step;
        sample += row.pixelBytes;
    }
}

using SampleStorer = void (*)(const StoredRow&, size_t, float*, int);

SampleStorer StorerOf(TypeDesc type)
{
    switch (type.basetype) {
    case TypeDesc::UINT8: return &StoreSamples<uint8_t>;
    case TypeDesc::INT8: return &StoreSamples<int8_t>;
    case TypeDesc::UINT16: return &StoreSamples<uint16_t>;
    case TypeDesc::INT16: return &StoreSamples<int16_t>;
    case TypeDesc::UINT32: return &StoreSamples<uint32_t>;
    case TypeDesc::INT32: return &StoreSamples<int32_t>;
    case TypeDesc::UINT64: return &StoreSamples<uint64_t>;
    case TypeDesc::INT64: return &StoreSamples<int64_t>;
    case TypeDesc::HALF: return &StoreSamples<half>;
    case TypeDesc::FLOAT: return &StoreSamples<float>;
    case TypeDesc::DOUBLE: return &StoreSamples<double>;
    default: return nullptr;
    }
}

}  // namespace

bool StoreChannel(const StoredRow& row, size_t offset, TypeDesc type, float* target, int step)
{
    const SampleStorer store = StorerOf(type);
    if (store == nullptr) {
        return false;
    }
    store(row, offset, target, step);
    return true;
}
