#include "ErrorText.h"

#include "engine/ChannelImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

bool OnSixteenByteBoundary(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer) % 16 == 0;
}

}  // namespace

TEST(ChannelImageTest, PadsFloatRowsToAMultipleOfFour)
{
    const struct {
        int width;
        int pitch;
    } cases[] = {{0, 0}, {1, 4}, {3, 4}, {4, 4}, {5, 8}, {1920, 1920}, {INT_MAX - 3, INT_MAX - 3}};
    ChannelImage image;
    for (const auto& c : cases) {
        image.Resize(c.width, 1);
        EXPECT_EQ(image.pitch, c.pitch) << "width " << c.width;
        EXPECT_EQ(image.width, c.width);
    }
}

// 5 x 3: an RGBA channel takes 5 x 3 Colors of 16 bytes, a float channel
// 8 x 3 floats (the pitch) of 4 bytes.
TEST(ChannelImageTest, StorageCountsEveryChannelOfTheSize)
{
    ChannelImage image;
    image.Resize(5, 3);
    EXPECT_EQ(image.StorageBytes(), 0.0);
    image.AddRGBAChannel("OutRGBA");
    image.AddFloatChannel("Norm");
    EXPECT_EQ(image.StorageBytes(), 240.0 + 96.0);
    image.AddFloatChannel("Other");
    EXPECT_EQ(image.StorageBytes(), 240.0 + 2 * 96.0);
}

TEST(ChannelImageTest, AddZeroesEveryElementAndTheRowPadding)
{
    ChannelImage image;
    image.Resize(5, 2);
    Color* colours = image.GetRGBAChannel("OutRGBA");
    float* weights = image.GetFloatChannel("Norm");
    for (int i = 0; i < 10; ++i) {
        colours[i] = Color(1.0f, 1.0f);
    }
    for (int i = 0; i < 16; ++i) {
        weights[i] = 1.0f;
    }

    image.AddRGBAChannel("OutRGBA");
    image.AddFloatChannel("Norm");

    ASSERT_EQ(image.GetRGBAChannel("OutRGBA"), colours) << "zeroed in place";
    ASSERT_EQ(image.GetFloatChannel("Norm"), weights);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(colours[i].r + colours[i].g + colours[i].b + colours[i].a, 0.0f) << "colour " << i;
    }
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(weights[i], 0.0f) << "float " << i;
    }
}

TEST(ChannelImageTest, GetFindsAnExistingChannelWithItsContents)
{
    ChannelImage image;
    image.Resize(3, 3);
    float* weights = image.GetFloatChannel("Norm");
    weights[8] = 2.5f;
    EXPECT_EQ(image.GetFloatChannel("Norm"), weights);
    EXPECT_EQ(weights[8], 2.5f);
    EXPECT_EQ(image.floatChannels.size(), 1u);
}

TEST(ChannelImageTest, EveryChannelBeginsOnASixteenByteBoundary)
{
    ChannelImage image;
    image.Resize(7, 3);
    for (const char* name : {"A", "B", "C"}) {
        EXPECT_TRUE(OnSixteenByteBoundary(image.GetRGBAChannel(name))) << name;
        EXPECT_TRUE(OnSixteenByteBoundary(image.GetFloatChannel(name))) << name;
    }
}

TEST(ChannelImageTest, AnRgbaAndAFloatChannelOfOneNameAreTwoChannels)
{
    ChannelImage image;
    image.Resize(2, 2);
    const void* colours = image.GetRGBAChannel("Norm");
    const void* weights = image.GetFloatChannel("Norm");
    EXPECT_NE(colours, weights);
    EXPECT_EQ(image.rgbaChannels.count("Norm"), 1u);
    EXPECT_EQ(image.floatChannels.count("Norm"), 1u);
    EXPECT_EQ(image.floatChannels.count("norm"), 0u) << "names are case-sensitive";
}

// Growing shows that each channel gets storage of the new size: writing all
// of it would overrun the old blocks (the sanitizer build reports that).
TEST(ChannelImageTest, ResizeGivesEveryChannelStorageOfTheNewSize)
{
    ChannelImage image;
    image.Resize(1, 1);
    image.GetRGBAChannel("OutRGBA");
    image.GetFloatChannel("Norm");

    image.Resize(65, 64);
    image.AddRGBAChannel("OutRGBA");
    image.AddFloatChannel("Norm");

    EXPECT_EQ(image.pitch, 68);
    EXPECT_EQ(image.GetRGBAChannel("OutRGBA")[65 * 64 - 1].a, 0.0f);
    EXPECT_EQ(image.GetFloatChannel("Norm")[68 * 64 - 1], 0.0f);
    EXPECT_TRUE(OnSixteenByteBoundary(image.GetRGBAChannel("OutRGBA")));
}

// A resize to the same size gives new storage too, whose contents are not
// the old ones. Channels this large (above the 32 MiB that the allocators
// here serve from their heaps) are fresh pages of their own, which hold 0,
// so the last value written before the resize cannot come back by chance.
TEST(ChannelImageTest, ResizeToTheSameSizeStillGivesNewStorage)
{
    constexpr int kWidth = 4096;
    constexpr int kHeight = 2100;
    constexpr size_t kLastColor = static_cast<size_t>(kWidth) * kHeight - 1;
    constexpr size_t kLastFloat = static_cast<size_t>(kWidth) * kHeight - 1;
    ChannelImage image;
    image.Resize(kWidth, kHeight);
    image.GetRGBAChannel("OutRGBA")[kLastColor] = Color(1.0f, 1.0f);
    image.GetFloatChannel("Norm")[kLastFloat] = 1.0f;

    image.Resize(kWidth, kHeight);

    EXPECT_NE(image.GetRGBAChannel("OutRGBA")[kLastColor].a, 1.0f);
    EXPECT_NE(image.GetFloatChannel("Norm")[kLastFloat], 1.0f);
}

TEST(ChannelImageTest, ClearForgetsTheChannelsAndKeepsTheSize)
{
    ChannelImage image;
    image.Resize(5, 2);
    image.AddRGBAChannel("OutRGBA");
    image.AddFloatChannel("Norm");

    image.Clear();

    EXPECT_TRUE(image.rgbaChannels.empty());
    EXPECT_TRUE(image.floatChannels.empty());
    EXPECT_EQ(image.pitch, 8);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 2);
    EXPECT_NE(image.GetFloatChannel("Norm"), nullptr);
    EXPECT_EQ(image.floatChannels.size(), 1u);
}

// A channel of no elements still has a block, so it is never mistaken for
// one whose allocation failed.
TEST(ChannelImageTest, AnEmptyOrNegativeSizeGivesEmptyChannelsThatCanBeUsed)
{
    const struct {
        int width;
        int height;
        int keptWidth;
        int keptHeight;
    } cases[] = {{0, 0, 0, 0}, {0, 5, 0, 5}, {3, 0, 3, 0}, {-4, -1, 0, 0}, {INT_MIN, 2, 0, 2}, {2, INT_MIN, 2, 0}};
    for (const auto& c : cases) {
        ChannelImage image;
        image.Resize(c.width, c.height);
        EXPECT_EQ(image.width, c.keptWidth);
        EXPECT_EQ(image.height, c.keptHeight);
        EXPECT_GE(image.pitch, 0);
        EXPECT_NO_THROW(image.AddRGBAChannel("OutRGBA"));
        EXPECT_NO_THROW(image.AddFloatChannel("Norm"));
        EXPECT_NE(image.GetRGBAChannel("OutRGBA"), nullptr);
        EXPECT_NE(image.GetFloatChannel("Norm"), nullptr);
    }
}

TEST(ChannelImageTest, AChannelWithoutStorageThrowsOnEveryCallUntilItGetsSome)
{
    // INT_MAX x INT_MAX Colors need 2^66 bytes: the count does not fit.
    ChannelImage image;
    image.Resize(INT_MAX, INT_MAX);
    const std::string rgbaMessage = "Image: Failed to allocate memory for channel OutRGBA\n";
    const std::string floatMessage = "Image: Failed to allocate memory for channel Norm\n";

    EXPECT_EQ(ErrorOf([&] { image.GetRGBAChannel("OutRGBA"); }), rgbaMessage);
    ASSERT_EQ(image.rgbaChannels.count("OutRGBA"), 1u);
    EXPECT_EQ(image.rgbaChannels.at("OutRGBA"), nullptr);
    EXPECT_EQ(ErrorOf([&] { image.GetRGBAChannel("OutRGBA"); }), rgbaMessage);
    EXPECT_EQ(ErrorOf([&] { image.AddRGBAChannel("OutRGBA"); }), rgbaMessage);
    EXPECT_EQ(ErrorOf([&] { image.AddFloatChannel("Norm"); }), floatMessage);
    EXPECT_EQ(ErrorOf([&] { image.GetFloatChannel("Norm"); }), floatMessage);

    image.Resize(2, 2);
    EXPECT_NE(image.GetRGBAChannel("OutRGBA"), nullptr);
    EXPECT_NE(image.GetFloatChannel("Norm"), nullptr);
}

TEST(ChannelImageTest, StorageTooLargeToHaveIsAFailedAllocation)
{
    // 2^30 x 2^30 floats are 2^62 bytes: a count that fits but no machine has.
    ChannelImage image;
    image.Resize(1 << 30, 1 << 30);
    EXPECT_EQ(ErrorOf([&] { image.AddFloatChannel("Norm"); }), "Image: Failed to allocate memory for channel Norm\n");

    // A padded row of 2^31 floats does not fit the int pitch.
    image.Resize(INT_MAX, 1);
    EXPECT_EQ(image.pitch, 0);
    EXPECT_EQ(ErrorOf([&] { image.GetFloatChannel("Norm"); }), "Image: Failed to allocate memory for channel Norm\n");

    image.Clear();
    EXPECT_TRUE(image.floatChannels.empty());
}
