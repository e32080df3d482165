/*
 * Checks Image::ResizeOfImage, which takes tag, value pairs closed by 0, and
 * Image::ResizeWorkingBytes. Images are wrapped in ImageRef, whose deleter calls Recycle, so every
 * image made here is given back when its ImageRef goes. RedImage writes a list of values into the
 * red slot row by row, and RedOf reads them back in the same order. Most expected values can be
 * worked by hand from the tent weights in the comments. LiveCount and References show that a
 * resize neither keeps extra images alive nor holds on to its source.
 */
#include "sdk/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Recycle drops the reference a new image or resize result starts with; a null pointer never
// reaches it because unique_ptr skips the deleter for null.
struct Recycler {
    void operator()(Object* object) const { object->Recycle(); }
};
using ImageRef = std::unique_ptr<Image, Recycler>;

ImageRef Resized(const Image& source, int width, int height)
{
    // The filter value 7 is the one every resize in these tests uses, so all expected numbers
    // belong to that filter.
    return ImageRef(source.ResizeOfImage(kResizeWidth, width, kResizeHeight, height, kResizeFilter, 7, 0));
}

// An image whose red slot holds `values`, `width` per row.
ImageRef RedImage(int width, int height, const std::vector<float>& values)
{
    ImageRef image(new Image(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels are interleaved, kSlots floats each, so pixel x's red sits at x * kSlots +
            // kRed; the other slots keep the zero a new image starts with.
            image->Row(y)[x * Image::kSlots + kRed] = values[static_cast<size_t>(y * width + x)];
        }
    }
    return image;
}

std::vector<float> RedOf(const Image& image)
{
    std::vector<float> red;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            red.push_back(image.Row(y)[x * Image::kSlots + kRed]);
        }
    }
    return red;
}

// Sums of normalised weights in double, rounded once to float: a constant
// comes back within a float rounding of itself.
constexpr float kRoundingTolerance = 1e-6f;

}  // namespace

TEST(ImageResizeTest, ReturnsExactlyTheRequestedSize)
{
    const struct {
        int fromWidth, fromHeight, toWidth, toHeight;
    } cases[] = {{4, 4, 3, 3}, {4, 4, 9, 9}, {7, 5, 1, 1}, {1, 1, 5, 3}, {10, 2, 3, 7}, {160, 120, 3, 3}};
    for (const auto& c : cases) {
        const ImageRef source(new Image(c.fromWidth, c.fromHeight));
        const ImageRef target = Resized(*source, c.toWidth, c.toHeight);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->Width(), c.toWidth);
        EXPECT_EQ(target->Height(), c.toHeight);
    }
}

TEST(ImageResizeTest, NullForSizesBelowOneOrAnEmptySource)
{
    const long images = Image::LiveCount();
    const ImageRef source(new Image(4, 4));
    EXPECT_EQ(Resized(*source, 0, 3), nullptr);
    EXPECT_EQ(Resized(*source, 3, -1), nullptr);
    // Only the width tag is given, and a resize without both sizes must return null.
    EXPECT_EQ(ImageRef(source->ResizeOfImage(kResizeWidth, 3, 0)), nullptr) << "height missing";
    const ImageRef empty(new Image(0, 0));
    EXPECT_EQ(Resized(*empty, 3, 3), nullptr);
    // Only `source` and `empty` are alive, so none of the refused calls left an image behind.
    EXPECT_EQ(Image::LiveCount(), images + 2);
}

TEST(ImageResizeTest, LeavesTheSourceAsItWas)
{
    std::vector<float> values;
    for (int v = 0; v < 12; ++v) {
        values.push_back(static_cast<float>(v * v) - 20.0f);
    }
    const ImageRef source = RedImage(4, 3, values);
    for (const auto& size : {std::make_pair(2, 2), std::make_pair(9, 5)}) {
        // The result's temporary ImageRef recycles it at once; the source must keep its values and
        // a count of 1, so the resize neither writes to it nor keeps a reference.
        Resized(*source, size.first, size.second);
        EXPECT_EQ(RedOf(*source), values);
        EXPECT_EQ(source->References(), 1);
    }
}

TEST(ImageResizeTest, AConstantImageStaysConstantInEverySlot)
{
    // One value per slot, ranging from 3.0e-5 up to 1e6, so that each slot is checked at its own
    // scale.
    const float slots[Image::kSlots] = {0.75f, -2.5f, 1e6f, 0.1f, 3.0e-5f};
    const ImageRef source(new Image(13, 7));
    for (int y = 0; y < source->Height(); ++y) {
        for (int x = 0; x < source->Width(); ++x) {
            for (int s = 0; s < Image::kSlots; ++s) {
                source->Row(y)[x * Image::kSlots + s] = slots[s];
            }
        }
    }
    // 1 x 1 squeezes the whole 13 x 7 image into one pixel and 29 x 17 enlarges it; the weights
    // must sum to one every time for the constant to come back.
    for (const auto& size : {std::make_pair(3, 3), std::make_pair(5, 2), std::make_pair(29, 17), std::make_pair(1, 1)}) {
        const ImageRef target = Resized(*source, size.first, size.second);
        for (int y = 0; y < target->Height(); ++y) {
            for (int x = 0; x < target->Width(); ++x) {
                for (int s = 0; s < Image::kSlots; ++s) {
                    const float expected = slots[s];
                    // The tolerance is relative: it allows 1 for 1e6 and about 3e-11 for 3.0e-5.
                    EXPECT_NEAR(target->Row(y)[x * Image::kSlots + s], expected, kRoundingTolerance * std::abs(expected));
                }
            }
        }
    }
}

TEST(ImageResizeTest, TentWeightsWorkedByHand)
{
    // Enlarging 2 -> 4: output centres fall at source -0.25, 0.25, 0.75,
    // 1.25; a tent of half width 1 gives 0, 0.75*0 + 0.25*1, 0.25*0 + 0.75*1,
    // 1 (taps outside the source dropped, the rest normalised).
    // Shrinking 4 -> 2: half width 2; the centre at 0.5 weighs sources 0, 1, 2
    // by 0.75, 0.75, 0.25 (sum 1.75), the centre at 2.5 sources 1, 2, 3 by
    // 0.25, 0.75, 0.75.
    const struct {
        const char* what;
        int fromWidth, fromHeight, toWidth, toHeight;
        std::vector<float> source, expected;
    } cases[] = {
        {"enlarge across", 2, 1, 4, 1, {0, 1}, {0.0f, 0.25f, 0.75f, 1.0f}},
        {"enlarge down", 1, 2, 1, 4, {0, 1}, {0.0f, 0.25f, 0.75f, 1.0f}},
        {"shrink across", 4, 1, 2, 1, {0, 0, 4, 4}, {4.0f / 7.0f, 24.0f / 7.0f}},
        {"shrink down", 1, 4, 1, 2, {0, 0, 4, 4}, {4.0f / 7.0f, 24.0f / 7.0f}},
    };
    // For the shrink cases this gives (0.25 * 4) / 1.75 = 4/7 and (0.75 * 4 + 0.75 * 4) / 1.75 =
    // 24/7; the "down" cases repeat the numbers to show that columns are filtered the same way as
    // rows.
    for (const auto& c : cases) {
        const ImageRef source = RedImage(c.fromWidth, c.fromHeight, c.source);
        // The ImageRef from Resized lives until the end of the full expression, so RedOf reads the
        // result before it is recycled.
        const std::vector<float> red = RedOf(*Resized(*source, c.toWidth, c.toHeight));
        ASSERT_EQ(red.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < red.size(); ++i) {
            EXPECT_NEAR(red[i], c.expected[i], 1e-6f) << c.what << " sample " << i;
        }
    }
}

TEST(ImageResizeTest, ShrinkingLetsEverySourcePixelTakePart)
{
    // A filter that did not widen would skip sources between output centres
    // when shrinking 8 -> 2 (centres at 1.5 and 5.5).
    for (int lit = 0; lit < 8; ++lit) {
        // One pixel is lit at a time; for each of the 8 positions, the two outputs together must
        // pick up some of it.
        std::vector<float> values(8, 0.0f);
        values[static_cast<size_t>(lit)] = 1.0f;
        const std::vector<float> red = RedOf(*Resized(*RedImage(8, 1, values), 2, 1));
        EXPECT_GT(red[0] + red[1], 0.0f) << "source " << lit;
    }
}

TEST(ImageResizeTest, MirroredSourceGivesMirroredResult)
{
    const std::vector<float> values = {1, 5, 2, 8, 3, 0, 4};
    const std::vector<float> mirrored(values.rbegin(), values.rend());
    // Shrinking 7 to 3 puts the output centres at 0.667, 3 and 5.333 (by (i + 0.5) * 7 / 3 - 0.5),
    // symmetric about pixel 3, so output i of one image must match output 2 - i of the mirrored
    // one.
    const std::vector<float> red = RedOf(*Resized(*RedImage(7, 1, values), 3, 1));
    const std::vector<float> redMirrored = RedOf(*Resized(*RedImage(7, 1, mirrored), 3, 1));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(red[i], redMirrored[2 - i], 1e-5f);
    }
}

// The rows filtered across, a double per slot, make nearly all of it: 97 x
// 2048 pixels of 40 bytes; the taps of a 2048-sample axis shrunk to 97 hold
// about 2 x 2048 weights of 8 bytes each.
TEST(ImageResizeTest, WorkingMemoryIsTheRowsFilteredAcrossAndTheTaps)
{
    // Five slots of 8-byte doubles make the 40 bytes, so the rows come to 7,946,240 bytes.
    const double rows = 97.0 * 2048 * 40;
    const double working = Image::ResizeWorkingBytes(2048, 2048, 97, 97);
    // Both axes shrink 2048 to 97, so the lower bound adds taps for two axes, 65,536 bytes; the
    // upper bound leaves about 158,900 bytes above the rows for taps and everything else.
    EXPECT_GT(working, rows + 2 * 2 * 2048 * 8);
    EXPECT_LT(working, rows * 1.02);
    // Zero bytes goes with the null a resize returns when the source or the target has no pixels.
    EXPECT_EQ(Image::ResizeWorkingBytes(0, 4, 3, 3), 0.0) << "an empty source is not resized";
    EXPECT_EQ(Image::ResizeWorkingBytes(4, 4, 0, 3), 0.0) << "nor is a target without pixels";
}
