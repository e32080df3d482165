/*
 * Builds test inputs for the host tests: host images filled pixel by pixel through a callback,
 * image files written and read back through OpenImageIO rather than through the writer under test,
 * and hand-assembled little-endian TIFF files whose headers claim whatever size, strip layout and
 * compression a test asks for. The TIFF bytes grow in one buffer in file order: header, strip
 * data, strip tables, then a single tag directory whose offset is patched back into the header.
 * Every helper throws std::runtime_error when a file cannot be created, opened, written or read,
 * so a broken setup fails the test instead of feeding it wrong input.
 */
#include "TestImages.h"

#include <algorithm>
#include <array>
#include <stdexcept>

Recycled<Image> PaintedImage(int width, int height, const std::function<void(int x, int y, float* pixel)>& paint)
{
    // The size is requested as tag and value pairs; an empty result means no image could be made,
    // and that throws.
    Recycled<Image> image(NewImage(kNewImageWidth, width, kNewImageHeight, height, 0));
    if (!image) {
        throw std::runtime_error("no test image");
    }
    // Rows go from top to bottom and each pixel is visited once; paint receives a pointer to that
    // pixel's slots and fills them in place.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            paint(x, y, PixelOf(*image, x, y));
        }
    }
    return image;
}

void WriteWithOiio(const std::string& path, int width, int height, const std::vector<std::string>& channels,
                   OIIO::TypeDesc type, const std::vector<float>& samples)
{
    // The channel count comes from the names, so `samples` must hold width x height x that many
    // interleaved values; `type` is only the stored type, since the samples are always handed over
    // as float and OpenImageIO converts them.
    OIIO::ImageSpec spec(width, height, static_cast<int>(channels.size()), type);
    spec.channelnames = channels;
    // Marks the given colour as not premultiplied, so a format that stores unassociated alpha
    // keeps the values as the test wrote them.
    spec.attribute("oiio:UnassociatedAlpha", 1);
    WriteSpecWithOiio(path, spec, OIIO::TypeDesc::FLOAT, samples.data());
}

void WriteSpecWithOiio(const std::string& path, const OIIO::ImageSpec& spec, OIIO::TypeDesc dataType, const void* pixels)
{
    std::unique_ptr<OIIO::ImageOutput> output = OIIO::ImageOutput::create(path);
    // The chain stops at the first step that fails, and a failed close throws too, since the file
    // is only complete once closed; ImageOutput::create picks the format from the path's
    // extension.
    if (!output || !output->open(path, spec) || !output->write_image(dataType, pixels) || !output->close()) {
        throw std::runtime_error("cannot write test file " + path);
    }
}

namespace {

// Little-endian TIFF: the header, then the strip data, the strip tables and
// the one directory of tags.
class TiffBytes {
public:
    // II marks little-endian byte order and 42 is the TIFF magic number; the last four bytes, the
    // offset of the first directory, stay 0 until AppendDirectory patches them.
    TiffBytes() { Append(std::vector<unsigned char>{'I', 'I', 42, 0, 0, 0, 0, 0}); }

    size_t Append(const std::vector<unsigned char>& data)
    {
        // Returns where the data starts, so the caller can store that offset in a tag.
        const size_t at = bytes.size();
        bytes.insert(bytes.end(), data.begin(), data.end());
        return at;
    }

    size_t AppendLongs(uint32_t value, uint32_t count)
    {
        // Returns the offset of the first copy, which a tag with a count of several values points
        // at.
        const size_t at = bytes.size();
        for (uint32_t i = 0; i < count; ++i) {
            Append(BytesOf(value));
        }
        return at;
    }

    // Tags of type SHORT (3) or LONG (4), in rising order; a LONG tag of
    // several values gives where they lie.
    void AppendDirectory(const std::vector<std::array<uint32_t, 4>>& tags)
    {
        // Each entry takes 12 bytes after a 2-byte entry count; a SHORT value is widened to four
        // bytes with its upper two bytes zero, which on this little-endian layout leaves it in the
        // field's first two bytes as TIFF expects.
        const uint32_t at = static_cast<uint32_t>(bytes.size());
        // Points header bytes 4 to 7 at this directory.
        std::copy_n(BytesOf(at).begin(), 4, bytes.begin() + 4);
        Append(BytesOf(static_cast<uint16_t>(tags.size())));
        for (const auto& [tag, type, count, value] : tags) {
            Append(BytesOf(static_cast<uint16_t>(tag)));
            Append(BytesOf(static_cast<uint16_t>(type)));
            Append(BytesOf(count));
            Append(type == 3 ? BytesOf(static_cast<uint32_t>(static_cast<uint16_t>(value))) : BytesOf(value));
        }
        // A zero next-directory offset makes this the only directory.
        Append(BytesOf(uint32_t(0)));
    }

    // The whole file as built so far; offsets returned by the Append methods index into it.
    std::vector<unsigned char> bytes;
};

}  // namespace

std::vector<unsigned char> ClaimingTiff(uint32_t width, uint32_t height, uint32_t rowsPerStrip, uint16_t compression,
                                        const std::vector<unsigned char>& stripData)
{
    // Rounds up: height 10 in strips of 4 rows gives 3 strips.
    const uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    TiffBytes tiff;
    // The strip data follows the 8-byte header, so it starts at offset 8.
    const uint32_t data = static_cast<uint32_t>(tiff.Append(stripData));
    const uint32_t dataSize = static_cast<uint32_t>(stripData.size());
    // With one strip the offset and byte count fit in the tag itself; with several, tables of
    // repeated values are written and the tags point at them, so every strip names the same data.
    const uint32_t offsets = strips > 1 ? static_cast<uint32_t>(tiff.AppendLongs(data, strips)) : data;
    const uint32_t sizes = strips > 1 ? static_cast<uint32_t>(tiff.AppendLongs(dataSize, strips)) : dataSize;
    tiff.AppendDirectory({{256, 4, 1, width},         // ImageWidth
                          {257, 4, 1, height},        // ImageLength
                          {258, 3, 1, 8},             // BitsPerSample
                          {259, 3, 1, compression},   // Compression
                          {262, 3, 1, 1},             // PhotometricInterpretation: black is 0
                          {273, 4, strips, offsets},  // StripOffsets
                          {277, 3, 1, 1},             // SamplesPerPixel
                          {278, 4, 1, rowsPerStrip},  // RowsPerStrip
                          {279, 4, strips, sizes},    // StripByteCounts
                          {284, 3, 1, 1}});           // PlanarConfiguration: interleaved
    return tiff.bytes;
}

OIIO::ImageSpec SpecOf(const std::string& path)
{
    std::unique_ptr<OIIO::ImageInput> input = OIIO::ImageInput::open(path);
    if (!input) {
        throw std::runtime_error("cannot open " + path);
    }
    return input->spec();
}

std::vector<unsigned short> Uint16SamplesOf(const std::string& path)
{
    // As stored: PNG colour would otherwise come back premultiplied.
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<OIIO::ImageInput> input = OIIO::ImageInput::open(path, &config);
    if (!input) {
        throw std::runtime_error("cannot open " + path);
    }
    const OIIO::ImageSpec& spec = input->spec();
    // Multiplies in size_t so that a large image does not overflow int.
    std::vector<unsigned short> samples(static_cast<size_t>(spec.width) * spec.height * spec.nchannels);
    // Reads subimage 0, mip level 0, every channel, converted to 16-bit unsigned integers.
    if (!input->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT16, samples.data())) {
        throw std::runtime_error("cannot read " + path);
    }
    return samples;
}
