#include "host/images/ImageFileFailures.h"
#include "host/images/ImageFiles.h"
#include "host/images/RowBands.h"

#include <OpenImageIO/half.h>
#include <OpenImageIO/imageio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

// The name without its layer prefix ("depth.Z" gives "z"), in lower case.
std::string BaseName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    std::string base = dot == std::string::npos ? name : name.substr(dot + 1);
    for (char& c : base) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return base;
}

bool HasLayerPrefix(const std::string& name)
{
    return name.find('.') != std::string::npos;
}

// The channel called `base`: the first without a layer prefix, else the
// first with one.
int FindChannel(const std::vector<std::string>& names, const char* base)
{
    int prefixed = kNoChannel;
    for (size_t i = 0; i < names.size(); ++i) {
        if (BaseName(names[i]) != base) {
            continue;
        }
        if (!HasLayerPrefix(names[i])) {
            return static_cast<int>(i);
        }
        if (prefixed == kNoChannel) {
            prefixed = static_cast<int>(i);
        }
    }
    return prefixed;
}

// The grey channel that stands for red, green and blue in a file without
// them: Y, or the one channel of a single-channel file that no rule names.
int FindGreyChannel(const std::vector<std::string>& names, const ChannelSlots& slots)
{
    const int luminance = FindChannel(names, "y");
    if (luminance != kNoChannel) {
        return luminance;
    }
    const bool unnamedSingle = names.size() == 1 && slots[kAlpha] == kNoChannel && slots[kZ] == kNoChannel;
    return unnamedSingle ? 0 : kNoChannel;
}

// OpenImageIO's placeholder for a channel the file gives no name.
bool IsUnnamed(const std::string& name)
{
    const std::string prefix = "channel";
    if (name.empty()) {
        return true;
    }
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// TIFF stores no channel names: the Z that WriteImage puts after R, G, B and
// A comes back as an unnamed fifth channel.
int FindUnnamedFifthChannel(const std::vector<std::string>& names, const ChannelSlots& slots)
{
    const bool rgbaFirst = slots[kRed] == 0 && slots[kGreen] == 1 && slots[kBlue] == 2 && slots[kAlpha] == 3;
    return names.size() == 5 && rgbaFirst && IsUnnamed(names[4]) ? 4 : kNoChannel;
}

}  // namespace

ChannelSlots SlotsOfChannels(const std::vector<std::string>& names)
{
    ChannelSlots slots;
    slots[kRed] = FindChannel(names, "r");
    slots[kGreen] = FindChannel(names, "g");
    slots[kBlue] = FindChannel(names, "b");
    slots[kAlpha] = FindChannel(names, "a");
    slots[kZ] = FindChannel(names, "z");
    if (slots[kZ] == kNoChannel) {
        slots[kZ] = FindUnnamedFifthChannel(names, slots);
    }
    const bool hasColour = slots[kRed] != kNoChannel || slots[kGreen] != kNoChannel || slots[kBlue] != kNoChannel;
    if (!hasColour) {
        const int grey = FindGreyChannel(names, slots);
        slots[kRed] = grey;
        slots[kGreen] = grey;
        slots[kBlue] = grey;
    }
    return slots;
}

namespace {

using OIIO::ImageInput;
using OIIO::ImageSpec;
using OIIO::TypeDesc;

// A row of pixels as an image file stores them: `width` pixels, each
// `pixelBytes` bytes of channels of the file's own types.
struct StoredRow {
    const unsigned char* bytes;
    int width;
    size_t pixelBytes;
};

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

// Sets target[0], target[step], ... target[(width - 1) x step] from the
// channel of `type` that lies `offset` bytes into each of the row's pixels.
// Float and half samples and integers of 32 bits or more are taken as stored
// (a 32-bit integer 1000 gives 1000.0f, rounded to float where it has more
// than 24 significant bits); 8- and 16-bit integers are scaled so that their
// type's largest value gives 1 (an unsigned 8-bit 51 gives 0.2f, a signed
// 16-bit 32767 gives 1.0f). False, with the target left as it was, for a
// type that holds no numbers.
bool StoreChannel(const StoredRow& row, size_t offset, TypeDesc type, float* target, int step)
{
    const SampleStorer store = StorerOf(type);
    if (store == nullptr) {
        return false;
    }
    store(row, offset, target, step);
    return true;
}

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

// Whole rows of tiles for a tiled file, as many rows of `rowBytes` as
// `bandBytes` holds and at least one.
int BandRows(ImageInput& input, size_t rowBytes, size_t bandBytes = kBandBytes)
{
    const ImageSpec& spec = input.spec();
    if (InflatesStripsUnchecked(input)) {
        return 1;
    }
    return RowsPerBand(rowBytes, spec.tile_width > 0 ? spec.tile_height : 1, spec.height, bandBytes);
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

// Where a band of samples goes: each channel in `type` (UNKNOWN: the type
// the file stores it in), pixels `pixelBytes` and rows `rowBytes` apart
// (AutoStride: packed). `asStored`: the samples are read as the file stores
// them, packed, straight into the target; else the library reads them into
// a buffer of its own first, whatever the type and strides asked for.
struct BandTarget {
    void* first;
    TypeDesc type;
    OIIO::stride_t pixelBytes;
    OIIO::stride_t rowBytes;
    bool asStored;
};

// Reads rows top to top + rows - 1 of the data window, every channel, into
// `target`. Some readers record damage (a truncated TIFF strip, a JPEG that
// ends early) and still report success; such a file is refused like any
// unreadable one.
void ReadBand(ImageInput& input, int top, int rows, const BandTarget& target, const std::string& path)
{
    const ImageSpec& spec = input.spec();
    const int begin = spec.y + top;
    const int end = begin + rows;
    const bool tiled = spec.tile_width > 0;
    bool read = false;
    if (target.asStored) {
        read = tiled ? input.read_native_tiles(0, 0, spec.x, spec.x + spec.width, begin, end, spec.z, spec.z + 1, 0,
                                               spec.nchannels, target.first)
                     : input.read_native_scanlines(0, 0, begin, end, spec.z, 0, spec.nchannels, target.first);
    } else {
        read = tiled ? input.read_tiles(0, 0, spec.x, spec.x + spec.width, begin, end, spec.z, spec.z + 1, 0,
                                        spec.nchannels, target.type, target.first, target.pixelBytes, target.rowBytes)
                     : input.read_scanlines(0, 0, begin, end, spec.z, 0, spec.nchannels, target.type, target.first,
                                            target.pixelBytes, target.rowBytes);
    }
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

// Whether every channel of the file is stored in one of `types`.
bool ChannelsStoredAs(const ImageSpec& spec, std::initializer_list<TypeDesc::BASETYPE> types)
{
    for (int channel = 0; channel < spec.nchannels; ++channel) {
        const TypeDesc::BASETYPE type = static_cast<TypeDesc::BASETYPE>(spec.channelformat(channel).basetype);
        if (std::find(types.begin(), types.end(), type) == types.end()) {
            return false;
        }
    }
    return true;
}

// Whether the file stores pixels as the image does: five float channels,
// which the library can read as they are stored into the image's rows.
bool StoresImagePixels(const ImageSpec& spec)
{
    return spec.nchannels == Image::kSlots && ChannelsStoredAs(spec, {TypeDesc::FLOAT});
}

// The image's rows from row `top`, as a band's target: each pixel's
// channels as floats, in the file's order, at the start of its slots.
BandTarget ImageRowsFrom(Image& image, int top, bool asStored)
{
    const OIIO::stride_t pixelBytes = Image::kSlots * sizeof(float);
    return {image.Row(top), TypeDesc::FLOAT, pixelBytes, pixelBytes * image.Width(), asStored};
}

// Moves each pixel's channels, read in the file's order into the start of
// its slots, to the slots that `slots` gives them, and fills the slots of
// missing channels.
void SortSlots(float* row, int width, const ChannelSlots& slots)
{
    for (int x = 0; x < width; ++x) {
        float* pixel = row + static_cast<size_t>(x) * Image::kSlots;
        float channels[Image::kSlots];
        std::copy(pixel, pixel + Image::kSlots, channels);
        for (int slot = 0; slot < Image::kSlots; ++slot) {
            pixel[slot] = slots[slot] == kNoChannel ? MissingSlotValue(slot) : channels[slots[slot]];
        }
    }
}

// Float and half samples are what the image holds, with no scaling; a file
// of no more channels than a pixel has slots can be read into the image
// itself.
bool ReadsIntoImage(const ImageSpec& spec)
{
    return spec.nchannels <= Image::kSlots && ChannelsStoredAs(spec, {TypeDesc::FLOAT, TypeDesc::HALF});
}

// The most of the image that one band read as stored into it fills. Larger
// than kBandBytes, since no buffer holds it: the image's pages cost nothing
// until a band reaches them, and the more blocks of rows a band holds, the
// more threads the library decompresses them on.
constexpr size_t kImageBandBytes = size_t(64) << 20;

// The rows of a band read into the image itself: whole rows of tiles for a
// tiled file, as many as kImageBandBytes of the image holds when read as
// stored (else kBandBytes, the library's own buffer) and at least one.
int ImageBandRows(ImageInput& input, const Image& image, bool asStored)
{
    const size_t bandBytes = asStored ? kImageBandBytes : kBandBytes;
    return BandRows(input, static_cast<size_t>(image.Width()) * Image::kSlots * sizeof(float), bandBytes);
}

// Band by band, so that a file whose header claims far more pixels than it
// holds fails at its first missing band, before the rest of the claim
// costs anything.
void ReadPixelsIntoImage(ImageInput& input, Image& image, const std::string& path)
{
    const ImageSpec& spec = input.spec();
    const ChannelSlots slots = SlotsOfChannels(spec.channelnames);
    const bool asStored = StoresImagePixels(spec);
    const int bandRows = ImageBandRows(input, image, asStored);
    for (int top = 0; top < spec.height; top += bandRows) {
        const int rows = std::min(bandRows, spec.height - top);
        ReadBand(input, top, rows, ImageRowsFrom(image, top, asStored), path);
        for (int row = 0; row < rows; ++row) {
            SortSlots(image.Row(top + row), image.Width(), slots);
        }
    }
}

// The same for any other file, through a band of samples as stored.
void ReadPixelsThroughBand(ImageInput& input, Image& image, const std::string& path)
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
        ReadBand(input, top, rows, {buffer.get(), TypeDesc::UNKNOWN, OIIO::AutoStride, OIIO::AutoStride, false}, path);
        for (int row = 0; row < rows; ++row) {
            const StoredRow stored = {buffer.get() + static_cast<size_t>(row) * rowBytes, spec.width, pixelBytes};
            StoreRow(stored, spec, offsets, slots, image, top + row, path);
        }
    }
}

void ReadPixels(ImageInput& input, Image& image, const std::string& path)
{
    if (ReadsIntoImage(input.spec())) {
        ReadPixelsIntoImage(input, image, path);
    } else {
        ReadPixelsThroughBand(input, image, path);
    }
}

// What an output keeps of the file.
SourceFile SourceOf(const ImageInput& input)
{
    const ImageSpec& spec = input.spec();
    const ImageWindows windows = {spec.x, spec.y, spec.full_x, spec.full_y, spec.full_width, spec.full_height};
    return {windows, input.format_name(), spec.get_string_attribute("compression")};
}

}  // namespace

Recycled<Image> ReadImageFile(const std::string& path, SourceFile& source)
{
    CheckIsRegularFile(path);
    CheckCanOpen(path);
    const std::unique_ptr<ImageInput> input = OpenImage(path);
    Recycled<Image> image = NewHostImage(input->spec().width, input->spec().height, path);
    ReadPixels(*input, *image, path);
    source = SourceOf(*input);
    input->close();
    return image;
}

Recycled<Image> ReadImageFile(const std::string& path)
{
    SourceFile source;
    return ReadImageFile(path, source);
}
