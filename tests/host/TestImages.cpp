#include "TestImages.h"

#include <stdexcept>

Recycled<Image> PaintedImage(int width, int height, const std::function<void(int x, int y, float* pixel)>& paint)
{
    Recycled<Image> image(NewImage(kNewImageWidth, width, kNewImageHeight, height, 0));
    if (!image) {
        throw std::runtime_error("no test image");
    }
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
    OIIO::ImageSpec spec(width, height, static_cast<int>(channels.size()), type);
    spec.channelnames = channels;
    spec.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<OIIO::ImageOutput> output = OIIO::ImageOutput::create(path);
    if (!output || !output->open(path, spec) || !output->write_image(OIIO::TypeDesc::FLOAT, samples.data())
        || !output->close()) {
        throw std::runtime_error("cannot write test file " + path);
    }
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
    std::vector<unsigned short> samples(static_cast<size_t>(spec.width) * spec.height * spec.nchannels);
    if (!input->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT16, samples.data())) {
        throw std::runtime_error("cannot read " + path);
    }
    return samples;
}
