#include "host/ChannelSlots.h"
#include "host/ImageFileFailures.h"
#include "host/ImageFiles.h"

#include <OpenImageIO/imageio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace {

using OIIO::ImageInput;
using OIIO::ImageSpec;
using OIIO::TypeDesc;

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
    if (input->spec().deep) {
        FailToRead(path, "deep images are not supported");
    }
    return input;
}

size_t SampleCount(const ImageSpec& spec, const std::string& path)
{
    if (spec.width <= 0 || spec.height <= 0 || spec.nchannels <= 0) {
        FailToRead(path, "it holds no pixels");
    }
    size_t pixels = 0;
    size_t samples = 0;
    if (__builtin_mul_overflow(static_cast<size_t>(spec.width), static_cast<size_t>(spec.height), &pixels)
        || __builtin_mul_overflow(pixels, static_cast<size_t>(spec.nchannels), &samples)) {
        FailToRead(path, "the image is too large");
    }
    return samples;
}

// Left uninitialised: a file whose header claims a huge image but that holds
// little data then fails before most of the buffer is touched, instead of
// having the whole claimed size zeroed first.
std::unique_ptr<float[]> NewSampleBuffer(const ImageSpec& spec, const std::string& path)
{
    std::unique_ptr<float[]> samples(new (std::nothrow) float[SampleCount(spec, path)]);
    if (!samples) {
        FailToRead(path, "not enough memory for the image");
    }
    return samples;
}

// Some readers record damage (a truncated TIFF strip, a JPEG that ends early)
// and still report success; such a file is refused like any unreadable one.
std::unique_ptr<float[]> ReadSamples(ImageInput& input, const std::string& path)
{
    const ImageSpec& spec = input.spec();
    std::unique_ptr<float[]> samples = NewSampleBuffer(spec, path);
    if (!input.read_image(0, 0, 0, spec.nchannels, TypeDesc::FLOAT, samples.get()) || input.has_error()) {
        const std::string why = FirstLine(input.geterror());
        FailToRead(path, why.empty() ? "its pixels cannot be read" : why);
    }
    return samples;
}

Recycled<Image> NewHostImage(int width, int height, const std::string& path)
{
    Recycled<Image> image(NewImage(kNewImageWidth, width, kNewImageHeight, height, 0));
    if (!image) {
        FailToRead(path, "not enough memory for the image");
    }
    return image;
}

float MissingSlotValue(int slot)
{
    return slot == kAlpha ? 1.0f : 0.0f;
}

// Moves interleaved file samples (`channels` a pixel) into the host image's
// slots.
void FillImage(Image& image, const float* samples, int channels, const ChannelSlots& slots)
{
    const size_t rowSamples = static_cast<size_t>(image.Width()) * static_cast<size_t>(channels);
    for (int y = 0; y < image.Height(); ++y) {
        float* pixel = image.Row(y);
        const float* source = samples + static_cast<size_t>(y) * rowSamples;
        for (int x = 0; x < image.Width(); ++x) {
            for (int slot = 0; slot < Image::kSlots; ++slot) {
                pixel[slot] = slots[slot] == kNoChannel ? MissingSlotValue(slot) : source[slots[slot]];
            }
            pixel += Image::kSlots;
            source += channels;
        }
    }
}

}  // namespace

Recycled<Image> ReadImageFile(const std::string& path)
{
    CheckIsRegularFile(path);
    CheckCanOpen(path);
    std::unique_ptr<ImageInput> input = OpenImage(path);
    const ImageSpec spec = input->spec();
    const std::unique_ptr<float[]> samples = ReadSamples(*input, path);
    input->close();
    Recycled<Image> image = NewHostImage(spec.width, spec.height, path);
    FillImage(*image, samples.get(), spec.nchannels, SlotsOfChannels(spec.channelnames));
    return image;
}
