#include "host/ChannelSlots.h"
#include "host/ImageFileFailures.h"
#include "host/ImageFiles.h"
#include "host/ImageWindows.h"
#include "host/StoredSamples.h"

#include <OpenImageIO/imageio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

using OIIO::ImageInput;
using OIIO::ImageSpec;
using OIIO::TypeDesc;

// The most file samples held at once, as they are stored, whatever the
// image's size.
constexpr size_t kBandBytes = size_t(4) << 20;

// Only a regular file is read: a FIFO or a device (/dev/zero, /dev/urandom)
// would keep the reader waiting or reading for ever. The name is checked
// without being opened, since opening a FIFO waits for a writer and opening
// some devices acts on them. OpenImageIO's own message for a missing file is
// vague; the system's says exactly what is wrong.
void CheckIsRegularFile(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        FailToRead(path, std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) {
        FailToRead(path, "it is a folder");
    }
    if (!S_ISREG(status.st_mode)) {
        FailToRead(path, "it is not a regular file");
    }
}

// A file that cannot be opened gets the system's reason ("Permission
// denied"), not the image library's guess that it is in no format it knows.
// Opened without waiting, in case the name has been given to a FIFO since.
void CheckCanOpen(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        FailToRead(path, std::strerror(errno));
    }
    close(descriptor);
}

void CheckHoldsPlainPixels(const ImageSpec& spec, const std::string& path)
{
    if (spec.deep) {
        FailToRead(path, "deep images are not supported");
    }
    if (spec.depth > 1) {
        FailToRead(path, "volume images are not supported");
    }
    if (spec.width <= 0 || spec.height <= 0 || spec.nchannels <= 0) {
        FailToRead(path, "it holds no pixels");
    }
}

std::unique_ptr<ImageInput> OpenImage(const std::string& path)
{
    // Keep colour and alpha as stored: without this hint PNG and TIFF files
    // with unassociated alpha would come back premultiplied.
    ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<ImageInput> input = ImageInput::open(path, &config);
    if (!input) {
        const std::string why = FirstLine(OIIO::geterror());
        FailToRead(path, why.empty() ? "not an image file" : why);
    }
    CheckHoldsPlainPixels(input->spec(), path);
    return input;
}

// Zeroed lazily: pages that no band reaches cost nothing.
Recycled<Image> NewHostImage(int width, int height, const std::string& path)
{
    Recycled<Image> image(NewImage(kNewImageWidth, width, kNewImageHeight, height, 0));
    if (!image) {
        FailToRead(path, "not enough memory for the image");
    }
    return image;
}

size_t StoredRowBytes(const ImageSpec& spec, const std::string& path)
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(static_cast<size_t>(spec.width), spec.pixel_bytes(true), &bytes)) {
        FailToRead(path, "the image is too large");
    }
    return bytes;
}

// OpenImageIO inflates the deflate strips of a TIFF file itself when it is
// asked for several at once, and then takes a damaged stream for black
// pixels; asked for one scanline at a time it lets libtiff inflate them,
// which reports the damage.
bool InflatesStripsUnchecked(ImageInput& input)
{
    const ImageSpec& spec = input.spec();
    return std::strcmp(input.format_name(), "tiff") == 0 && spec.tile_width == 0
           && spec.get_string_attribute("compression") == "zip";
}

// Whole rows of tiles for a tiled file, as many as kBandBytes holds and at
// least one.
int BandRows(ImageInput& input, size_t rowBytes)
{
    const ImageSpec& spec = input.spec();
    if (InflatesStripsUnchecked(input)) {
        return 1;
    }
    const int unit = spec.tile_width > 0 ? std::max(1, spec.tile_height) : 1;
    const size_t units = std::max<size_t>(1, kBandBytes / rowBytes / static_cast<size_t>(unit));
    return static_cast<int>(std::min<size_t>(units * static_cast<size_t>(unit), static_cast<size_t>(spec.height)));
}

// Left uninitialised, like the image, so that a band the file cannot fill
// costs only what it reached.
std::unique_ptr<unsigned char[]> NewBandBuffer(size_t rowBytes, int rows, const std::string& path)
{
    size_t bytes = 0;
    if (__builtin_mul_overflow(rowBytes, static_cast<size_t>(rows), &bytes)) {
        FailToRead(path, "the image is too large");
    }
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[bytes]);
    if (!buffer) {
        FailToRead(path, "not enough memory for the image");
    }
    return buffer;
}

// Reads rows top to top + rows - 1 of the data window, every channel in its
// stored type. Some readers record damage (a truncated TIFF strip, a JPEG
// that ends early) and still report success; such a file is refused like
// any unreadable one.
void ReadBand(ImageInput& input, int top, int rows, unsigned char* bytes, const std::string& path)
{
    const ImageSpec& spec = input.spec();
    const int begin = spec.y + top;
    const int end = begin + rows;
    const bool read = spec.tile_width > 0
                          ? input.read_tiles(0, 0, spec.x, spec.x + spec.width, begin, end, spec.z, spec.z + 1, 0,
                                             spec.nchannels, TypeDesc::UNKNOWN, bytes)
                          : input.read_scanlines(0, 0, begin, end, spec.z, 0, spec.nchannels, TypeDesc::UNKNOWN, bytes);
    if (!read || input.has_error()) {
        const std::string why = FirstLine(input.geterror());
        FailToRead(path, why.empty() ? "its pixels cannot be read" : why);
    }
}

// Where each channel lies in a stored pixel.
std::vector<size_t> ChannelOffsets(const ImageSpec& spec)
{
    std::vector<size_t> offsets;
    size_t offset = 0;
    for (int channel = 0; channel < spec.nchannels; ++channel) {
        offsets.push_back(offset);
        offset += spec.channel_bytes(channel, true);
    }
    return offsets;
}

float MissingSlotValue(int slot)
{
    return slot == kAlpha ? 1.0f : 0.0f;
}

void FillSlot(float* row, int width, int slot, float value)
{
    for (int x = 0; x < width; ++x) {
        row[static_cast<size_t>(x) * Image::kSlots + slot] = value;
    }
}

// Moves a row of stored pixels, whose channels lie at `offsets`, into the
// host image's row y. A row at a time, so that the host row stays in the
// cache while each of its slots is filled.
void StoreRow(const StoredRow& stored, const ImageSpec& spec, const std::vector<size_t>& offsets,
              const ChannelSlots& slots, Image& image, int y, const std::string& path)
{
    for (int slot = 0; slot < Image::kSlots; ++slot) {
        const int channel = slots[slot];
        if (channel == kNoChannel) {
            FillSlot(image.Row(y), image.Width(), slot, MissingSlotValue(slot));
        } else if (!StoreChannel(stored, offsets[channel], spec.channelformat(channel), image.Row(y) + slot,
                                 Image::kSlots)) {
            FailToRead(path, "channel " + spec.channelnames[channel] + " holds no numbers");
        }
    }
}

// Band by band, so that a file whose header claims far more pixels than it
// holds fails at its first missing band, before the rest of the claim
// costs anything.
void ReadPixels(ImageInput& input, Image& image, const std::string& path)
{
    const ImageSpec& spec = input.spec();
    const ChannelSlots slots = SlotsOfChannels(spec.channelnames);
    const std::vector<size_t> offsets = ChannelOffsets(spec);
    const size_t pixelBytes = spec.pixel_bytes(true);
    const size_t rowBytes = StoredRowBytes(spec, path);
    const int bandRows = BandRows(input, rowBytes);
    const std::unique_ptr<unsigned char[]> buffer = NewBandBuffer(rowBytes, bandRows, path);
    for (int top = 0; top < spec.height; top += bandRows) {
        const int rows = std::min(bandRows, spec.height - top);
        ReadBand(input, top, rows, buffer.get(), path);
        for (int row = 0; row < rows; ++row) {
            const StoredRow stored = {buffer.get() + static_cast<size_t>(row) * rowBytes, spec.width, pixelBytes};
            StoreRow(stored, spec, offsets, slots, image, top + row, path);
        }
    }
}

}  // namespace

Recycled<Image> ReadImageFile(const std::string& path, ImageWindows& windows)
{
    CheckIsRegularFile(path);
    CheckCanOpen(path);
    const std::unique_ptr<ImageInput> input = OpenImage(path);
    Recycled<Image> image = NewHostImage(input->spec().width, input->spec().height, path);
    ReadPixels(*input, *image, path);
    windows = WindowsOfSpec(input->spec());
    input->close();
    return image;
}

Recycled<Image> ReadImageFile(const std::string& path)
{
    ImageWindows windows;
    return ReadImageFile(path, windows);
}
