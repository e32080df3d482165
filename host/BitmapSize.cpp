/*
 * Reads a bitmap's width and height straight from its header bytes. It skips the 14-byte file
 * header when the data starts with "BM", then reads the header's own size field. A 12-byte core
 * header gives 16-bit width and height fields, while a header of 40 bytes or more gives signed
 * 32-bit ones.
 */
#include "host/BitmapSize.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

uint32_t ReadLittleEndian(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    // Bytes are taken from the last to the first, so the first byte ends up lowest: {0x28, 0, 0,
    // 0} gives 40.
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

}  // namespace

std::optional<PictureSize> BitmapSize(const unsigned char* data, size_t size)
{
    if (data == nullptr) {
        return std::nullopt;
    }
    const bool hasFileHeader = size >= 2 && data[0] == 'B' && data[1] == 'M';
    const size_t start = hasFileHeader ? kFileHeaderSize : 0;
    if (size < start + 4) {
        return std::nullopt;
    }
    const unsigned char* header = data + start;
    const uint32_t headerSize = ReadLittleEndian(header, 4);
    if (headerSize == kCoreHeaderSize && size >= start + kCoreHeaderSize) {
        return PictureSize{static_cast<int>(ReadLittleEndian(header + 4, 2)),
                           static_cast<int>(ReadLittleEndian(header + 6, 2))};
    }
    if (headerSize < kInfoHeaderSize || size < start + kInfoHeaderSize) {
        return std::nullopt;
    }
    const int32_t width = static_cast<int32_t>(ReadLittleEndian(header + 4, 4));
    const int32_t height = static_cast<int32_t>(ReadLittleEndian(header + 8, 4));
    // INT32_MIN is refused because its magnitude does not fit in an int, so std::abs would
    // overflow.
    if (width <= 0 || height == 0 || height == INT32_MIN) {
        return std::nullopt;
    }
    return PictureSize{width, std::abs(height)};
}
