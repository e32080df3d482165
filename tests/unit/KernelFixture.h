#pragma once

#include "engine/DofEngine.h"
#include "sdk/Image.h"

#include <gtest/gtest.h>

#include <vector>

// A kernel image held for reading and given back when the holder goes.
class KernelPixels {
public:
    explicit KernelPixels(Image* made) : image(made) {}
    ~KernelPixels()
    {
        if (image != nullptr) {
            image->Recycle();
        }
    }
    KernelPixels(const KernelPixels&) = delete;
    KernelPixels& operator=(const KernelPixels&) = delete;

    bool Made() const { return image != nullptr; }
    Image* Get() const { return image; }
    int Width() const { return image->Width(); }
    int Height() const { return image->Height(); }

    // One slot of pixel (x, y), read through the pixel access as the
    // conversion to weights reads it.
    float Slot(int x, int y, int slot) const
    {
        PixelAccess access;
        PixelRecord record{};
        access.SetRow(image, y);
        for (int column = 0; column <= x; ++column) {
            access.GetPixel(record);
        }
        return record[slot];
    }

    // Red at offset (dx, dy) from the centre of a square kernel.
    float At(int dx, int dy) const
    {
        const int h = (Width() - 1) / 2;
        return Slot(h + dx, h + dy, kRed);
    }

private:
    Image* image;
};

// An image whose Red values are `reds`, row-major; Blue and Green hold other
// values, so that a reader of the wrong slot is caught.
inline Image* MakeRedImage(int width, int height, const std::vector<float>& reds)
{
    Image* image = new Image(width, height);
    PixelAccess access;
    PixelRecord record{};
    size_t next = 0;
    for (int y = 0; y < height; ++y) {
        access.SetRow(image, y);
        for (int x = 0; x < width; ++x) {
            record[kBlue] = 7.0f;
            record[kGreen] = -3.0f;
            record[kRed] = reds[next++];
            record[kAlpha] = 1.0f;
            access.SetPixel(record);
        }
    }
    return image;
}

// An engine with a source image to make kernels like; every image made while
// a test runs must have been given back by its end.
class KernelTest : public ::testing::Test {
protected:
    KernelTest() { engine.sourceImage = source; }

    void TearDown() override
    {
        source->Recycle();
        EXPECT_EQ(Image::LiveCount(), imagesAtStart);
    }

    long imagesAtStart = Image::LiveCount();
    Image* source = new Image(16, 16);
    DofEngine engine;
};
