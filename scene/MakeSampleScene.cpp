// Writes the sample scene of the README's quick start as a float RGBA image
// with the depth of every pixel in metres in its Z channel. The scene is
// fixed, so every run writes the same file. It is 960 x 540 unless another
// size is asked for (bench/run-all.sh renders it at 1920 x 1080); the view is
// the same at any size.

#include "host/images/ImageFiles.h"
#include "scene/SampleScene.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 540;
constexpr long kLargestSide = 16384;

// A side of the picture: a whole number from 1 to kLargestSide, or 0.
int ParseSide(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const long side = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || side < 1 || side > kLargestSide) {
        return 0;
    }
    return static_cast<int>(side);
}

}  // namespace

int main(int argc, char** argv)
{
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    if (argc == 4) {
        width = ParseSide(argv[2]);
        height = ParseSide(argv[3]);
    }
    if ((argc != 2 && argc != 4) || width == 0 || height == 0) {
        std::fprintf(stderr, "Usage: make_sample_scene OUTPUT.exr [WIDTH HEIGHT]\n"
                             "WIDTH and HEIGHT are whole numbers from 1 to %ld; by default 960 540.\n",
                     kLargestSide);
        return 2;
    }
    try {
        const Recycled<Image> image(DrawSampleScene(width, height));
        if (!image) {
            std::fprintf(stderr, "make_sample_scene: not enough memory\n");
            return 1;
        }
        WriteImageFile(*image, argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_sample_scene: %s\n", error.what());
        return 1;
    }
    return 0;
}
