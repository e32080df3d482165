/*
 * Tests the host's image files: which pixel slot each named channel fills, round trips through
 * several formats, how each stored sample type becomes a float, where channels of mixed types
 * land, data windows, read and write refusals, and how PendingFile stages a file until it is
 * committed. Most tests make a file in a ScratchFolder, either with WriteImageFile or straight
 * through OIIO with WriteWithOiio or WriteSpecWithOiio. They then read it back with ReadImageFile
 * and compare slots through PixelOf, indexed by kRed, kGreen, kBlue, kAlpha and kZ. Each
 * parameterised suite names its cases by a label, through PrintTo and a naming lambda.
 */
#include "HostProcess.h"
#include "TestImages.h"
#include "host/images/ImageFiles.h"
#include "host/images/PendingFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// Non-finite values, used to check that OpenEXR keeps them and that 16-bit PNG flattens them.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Short name for kNoChannel, a slot that no channel fills, so that the tables below stay readable.
constexpr int N = kNoChannel;

// One row for SlotsOfChannels: channel names in file order and the index of the channel that each
// slot takes.
struct SlotCase {
    const char* label;
    std::vector<std::string> names;
    // Each entry is an index into names, so for R, G, B, A, Z the Blue slot gets 2 because "B" is
    // third.
    ChannelSlots expected;  // Blue, Green, Red, Alpha, Z
};

// Without this, gtest prints a parameter it cannot print as raw bytes; printing only the label
// keeps failure messages short.
void PrintTo(const SlotCase& testCase, std::ostream* out)
{
    *out << testCase.label;
}

class ChannelSlotsTest : public ::testing::TestWithParam<SlotCase> {};

TEST_P(ChannelSlotsTest, MatchesChannelNamesToPixelSlots)
{
    // The whole ChannelSlots is compared at once, so one wrong slot fails the case.
    EXPECT_EQ(SlotsOfChannels(GetParam().names), GetParam().expected);
}

// For example, PlainNameWins expects red from index 1, because the plain "R" beats "beauty.R" at
// index 0. FirstPrefixedName expects red from index 0, because of two prefixed reds the first
// wins. A fifth channel named "channel4" becomes depth, but "extra" does not, and with six
// channels no slot takes the fifth.
INSTANTIATE_TEST_SUITE_P(
    Names, ChannelSlotsTest,
    ::testing::Values(
        SlotCase{"RGBAZ", {"R", "G", "B", "A", "Z"}, {2, 1, 0, 3, 4}},
        SlotCase{"LowerCase", {"b", "g", "r"}, {0, 1, 2, N, N}},
        SlotCase{"LayeredDepth", {"R", "G", "B", "depth.Z"}, {2, 1, 0, N, 3}},
        SlotCase{"PlainNameWins", {"beauty.R", "R", "G", "B"}, {3, 2, 1, N, N}},
        SlotCase{"FirstPrefixedName", {"left.R", "right.R", "G", "B"}, {3, 2, 0, N, N}},
        SlotCase{"Luminance", {"Y"}, {0, 0, 0, N, N}},
        SlotCase{"LuminanceAlpha", {"Y", "A"}, {0, 0, 0, 1, N}},
        SlotCase{"UnnamedSingle", {"channel0"}, {0, 0, 0, N, N}},
        SlotCase{"DepthAlone", {"Z"}, {N, N, N, N, 0}},
        SlotCase{"AlphaAlone", {"A"}, {N, N, N, 0, N}},
        SlotCase{"GreenAlone", {"G"}, {N, 0, N, N, N}},
        SlotCase{"TiffFifthChannel", {"R", "G", "B", "A", "channel4"}, {2, 1, 0, 3, 4}},
        SlotCase{"NamedFifthChannel", {"R", "G", "B", "A", "extra"}, {2, 1, 0, 3, N}},
        SlotCase{"SixChannels", {"R", "G", "B", "A", "channel4", "channel5"}, {2, 1, 0, 3, N}}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.label); });

// NaN never equals itself, so a plain == would fail every NaN sample even when it survived the
// round trip.
bool SameFloat(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

TEST(ImageFilesTest, OpenExrKeepsEveryValueAsStored)
{
    ScratchFolder folder;
    // Eight values cover negatives, zero, a fraction, one, a large value and the three non-finite
    // cases.
    const std::vector<float> values = {-2.5f, 0.0f, 0.3f, 1.0f, 37.25f, kNaN, kInfinity, -kInfinity};
    const auto image = PaintedImage(4, 2, [&](int x, int y, float* pixel) {
        for (int slot = 0; slot < Image::kSlots; ++slot) {
            // The index x + 4y + slot cycles through the eight values, so every value lands in
            // every slot somewhere. Pixel (0,1) slot 0, for example, gets index 4, which is 37.25.
            pixel[slot] = values[(x + 4 * y + slot) % values.size()];
        }
    });
    WriteImageFile(*image, folder.File("values.exr"));

    const OIIO::ImageSpec spec = SpecOf(folder.File("values.exr"));
    // All five slots are written under their plain names, in this order, as 32-bit floats.
    EXPECT_EQ(spec.channelnames, (std::vector<std::string>{"R", "G", "B", "A", "Z"}));
    EXPECT_EQ(spec.format, OIIO::TypeDesc::FLOAT);
    const auto read = ReadImageFile(folder.File("values.exr"));
    ASSERT_EQ(read->Width(), 4);
    ASSERT_EQ(read->Height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            for (int slot = 0; slot < Image::kSlots; ++slot) {
                // Compares each slot bit for bit with the source, except that NaN matches NaN.
                EXPECT_TRUE(SameFloat(PixelOf(*read, x, y)[slot], PixelOf(*image, x, y)[slot]))
                    << "pixel " << x << "," << y << " slot " << slot;
            }
        }
    }
}

// Only red, alpha and depth are painted; blue and green keep whatever PaintedImage starts them at.
TEST(ImageFilesTest, TiffKeepsDepthInItsFifthChannel)
{
    ScratchFolder folder;
    const auto image = PaintedImage(3, 2, [](int x, int y, float* pixel) {
        pixel[kRed] = 0.25f * x;
        pixel[kAlpha] = 0.5f;
        pixel[kZ] = 100.0f + x + 10.0f * y;
    });
    WriteImageFile(*image, folder.File("depth.tif"));

    const OIIO::ImageSpec spec = SpecOf(folder.File("depth.tif"));
    // Five channels: a TIFF keeps depth as an extra channel after RGBA.
    EXPECT_EQ(spec.nchannels, 5);
    EXPECT_EQ(spec.format, OIIO::TypeDesc::FLOAT);
    const auto read = ReadImageFile(folder.File("depth.tif"));
    // Pixel (2,1) had depth 100 + 2 + 10 × 1 = 112 and red 0.25 × 2 = 0.5.
    EXPECT_EQ(PixelOf(*read, 2, 1)[kZ], 112.0f);
    EXPECT_EQ(PixelOf(*read, 2, 1)[kRed], 0.5f);
    EXPECT_EQ(PixelOf(*read, 2, 1)[kAlpha], 0.5f);
}

// 16-bit files hold 0 to 1 in steps of 1/65535: out-of-range values are
// clamped, NaN becomes 0, and colour under a zero alpha is kept as it is.
TEST(ImageFilesTest, SixteenBitPngIsClampedAndNotPremultiplied)
{
    // Pixel 0 holds out-of-range and zero-alpha values; pixel 1 holds NaN and infinity.
    ScratchFolder folder;
    const auto image = PaintedImage(2, 1, [](int x, int, float* pixel) {
        pixel[kRed] = x == 0 ? -0.5f : kNaN;
        pixel[kGreen] = x == 0 ? 0.25f : 1.0f;
        pixel[kBlue] = x == 0 ? 2.0f : kInfinity;
        pixel[kAlpha] = x == 0 ? 0.0f : 1.0f;
        pixel[kZ] = 7.0f;
    });
    WriteImageFile(*image, folder.File("clamped.png"));

    const OIIO::ImageSpec spec = SpecOf(folder.File("clamped.png"));
    EXPECT_EQ(spec.format, OIIO::TypeDesc::UINT16);
    // Four channels: depth is dropped.
    EXPECT_EQ(spec.nchannels, 4);
    // Samples run R, G, B, A per pixel. Pixel 0 gives −0.5 → 0, 0.25 → 0.25 × 65535 = 16383.75 →
    // 16384, 2.0 → 65535, alpha 0. Its green stays 16384 under that zero alpha. Pixel 1 gives NaN
    // → 0, 1 → 65535, +∞ → 65535, alpha 65535.
    EXPECT_EQ(Uint16SamplesOf(folder.File("clamped.png")),
              (std::vector<unsigned short>{0, 16384, 65535, 0, 0, 65535, 65535, 65535}));
    const auto read = ReadImageFile(folder.File("clamped.png"));
    // Reading gives back the stored step, 16384/65535, not the 0.25 that was written.
    EXPECT_FLOAT_EQ(PixelOf(*read, 0, 0)[kGreen], 16384.0f / 65535.0f);
    EXPECT_EQ(PixelOf(*read, 0, 0)[kAlpha], 0.0f);
    EXPECT_EQ(PixelOf(*read, 0, 0)[kZ], 0.0f);  // PNG holds no depth
}

TEST(ImageFilesTest, JpegGetsColourOnly)
{
    ScratchFolder folder;
    // JPEG needs no tolerance here, since only the channel count is checked.
    const auto image = PaintedImage(8, 8, [](int, int, float* pixel) { pixel[kRed] = 1.0f; });
    WriteImageFile(*image, folder.File("colour.jpg"));
    // Three channels: alpha and depth are dropped.
    EXPECT_EQ(SpecOf(folder.File("colour.jpg")).nchannels, 3);
}

TEST(ImageFilesTest, EightBitSamplesBecomeZeroToOneWithOpaqueAlphaAndZeroDepth)
{
    ScratchFolder folder;
    // Written straight through OIIO as 8-bit, so 0.2 is stored as 0.2 × 255 = 51.
    WriteWithOiio(folder.File("rgb.png"), 1, 1, {"R", "G", "B"}, OIIO::TypeDesc::UINT8, {0.0f, 0.2f, 1.0f});
    const auto read = ReadImageFile(folder.File("rgb.png"));
    EXPECT_EQ(PixelOf(*read, 0, 0)[kRed], 0.0f);
    // 51/255, not 0.2, so EXPECT_FLOAT_EQ is checked against the stored step.
    EXPECT_FLOAT_EQ(PixelOf(*read, 0, 0)[kGreen], 51.0f / 255.0f);
    EXPECT_EQ(PixelOf(*read, 0, 0)[kBlue], 1.0f);
    EXPECT_EQ(PixelOf(*read, 0, 0)[kAlpha], 1.0f);
    EXPECT_EQ(PixelOf(*read, 0, 0)[kZ], 0.0f);
}

TEST(ImageFilesTest, GreyFileFillsRedGreenAndBlue)
{
    ScratchFolder folder;
    // A single "Y" channel; pixel 1's 0.6 is stored as 153.
    WriteWithOiio(folder.File("grey.png"), 2, 1, {"Y"}, OIIO::TypeDesc::UINT8, {0.2f, 0.6f});
    const auto read = ReadImageFile(folder.File("grey.png"));
    for (int slot : {kRed, kGreen, kBlue}) {
        // The one grey sample fills all three colour slots.
        EXPECT_FLOAT_EQ(PixelOf(*read, 1, 0)[slot], 153.0f / 255.0f);
    }
}

// A file of one pixel whose R, G and B hold `stored`, of `type`.
struct StoredValueCase {
    const char* label;
    const char* extension;
    OIIO::TypeDesc type;
    // The bytes of one sample, which the test repeats for R, G and B.
    std::vector<unsigned char> stored;
    float expected;
};

void PrintTo(const StoredValueCase& testCase, std::ostream* out)
{
    *out << testCase.label;
}

class StoredValueTest : public ::testing::TestWithParam<StoredValueCase> {};

// Float and wide integer samples keep their values; 8- and 16-bit ones are
// scaled so that their type's largest value is 1.
TEST_P(StoredValueTest, ReadsTheValueOfEachSampleType)
{
    ScratchFolder folder;
    const StoredValueCase& testCase = GetParam();
    const std::string path = folder.File(std::string("value.") + testCase.extension);
    OIIO::ImageSpec spec(1, 1, 3, testCase.type);
    spec.channelnames = {"R", "G", "B"};
    std::vector<unsigned char> pixel;
    // Samples are packed with no padding, so the pixel is three copies of the same bytes.
    for (int channel = 0; channel < 3; ++channel) {
        pixel.insert(pixel.end(), testCase.stored.begin(), testCase.stored.end());
    }
    WriteSpecWithOiio(path, spec, OIIO::TypeDesc::UNKNOWN, pixel.data());
    // Guards against a writer that silently chose another type, which would make the value check
    // test the wrong conversion.
    ASSERT_EQ(SpecOf(path).format, testCase.type);

    const auto read = ReadImageFile(path);
    for (int slot : {kRed, kGreen, kBlue}) {
        EXPECT_FLOAT_EQ(PixelOf(*read, 0, 0)[slot], testCase.expected) << "slot " << slot;
    }
}

// ExrUintLargest expects 4294967296 because 4294967295 has no float of its own and rounds to 2^32.
// TiffUint16 reads 13107/65535 = 0.2. The signed 16-bit −32767 reads −1, and the signed 8-bit 127
// reads 1, so signed samples are scaled by their largest positive value.
INSTANTIATE_TEST_SUITE_P(
    Types, StoredValueTest,
    ::testing::Values(
        StoredValueCase{"ExrUint", "exr", OIIO::TypeDesc::UINT32, BytesOf(uint32_t(1000)), 1000.0f},
        StoredValueCase{"ExrUintLargest", "exr", OIIO::TypeDesc::UINT32, BytesOf(uint32_t(4294967295u)), 4294967296.0f},
        StoredValueCase{"ExrHalf", "exr", OIIO::TypeDesc::HALF, BytesOf(uint16_t(0xC300)), -3.5f},
        StoredValueCase{"ExrFloat", "exr", OIIO::TypeDesc::FLOAT, BytesOf(37.25f), 37.25f},
        StoredValueCase{"TiffUint32", "tif", OIIO::TypeDesc::UINT32, BytesOf(uint32_t(1000)), 1000.0f},
        StoredValueCase{"TiffInt32", "tif", OIIO::TypeDesc::INT32, BytesOf(int32_t(-7)), -7.0f},
        StoredValueCase{"FitsDouble", "fits", OIIO::TypeDesc::DOUBLE, BytesOf(0.1), 0.1f},
        // 65535 is 5 x 13107 and 255 is 5 x 51.
        StoredValueCase{"TiffUint16", "tif", OIIO::TypeDesc::UINT16, BytesOf(uint16_t(13107)), 0.2f},
        StoredValueCase{"TiffUint8", "tif", OIIO::TypeDesc::UINT8, BytesOf(uint8_t(51)), 0.2f},
        StoredValueCase{"TiffInt16", "tif", OIIO::TypeDesc::INT16, BytesOf(int16_t(-32767)), -1.0f},
        StoredValueCase{"TiffInt8", "tif", OIIO::TypeDesc::INT8, BytesOf(int8_t(127)), 1.0f}),
    [](const ::testing::TestParamInfo<StoredValueCase>& info) { return std::string(info.param.label); });

// Each channel is read in its own type, wherever it lies in the pixel.
TEST(ImageFilesTest, ChannelsOfDifferentTypesKeepTheirValues)
{
    ScratchFolder folder;
    // The five-channel float type is overridden channel by channel by channelformats.
    OIIO::ImageSpec spec(1, 1, 5, OIIO::TypeDesc::FLOAT);
    spec.channelnames = {"R", "G", "B", "A", "Z"};
    spec.channelformats = {OIIO::TypeDesc::UINT32, OIIO::TypeDesc::HALF, OIIO::TypeDesc::FLOAT, OIIO::TypeDesc::UINT32,
                           OIIO::TypeDesc::HALF};
    std::vector<unsigned char> pixel;
    // 0x3800 is half 0.5, 0x4A40 half 12.5.
    for (const auto& sample : {BytesOf(uint32_t(1000)), BytesOf(uint16_t(0x3800)), BytesOf(3.25f), BytesOf(uint32_t(1)),
                               BytesOf(uint16_t(0x4A40))}) {
        // Channels sit back to back at byte offsets 0, 4, 6, 10 and 14, 16 bytes in all, so a
        // reader that assumed one type for the pixel would misplace every channel after red.
        pixel.insert(pixel.end(), sample.begin(), sample.end());
    }
    WriteSpecWithOiio(folder.File("mixed.exr"), spec, OIIO::TypeDesc::UNKNOWN, pixel.data());
    // Without this check the file might hold one shared type, and the test would prove nothing
    // about mixed types.
    ASSERT_EQ(SpecOf(folder.File("mixed.exr")).channelformats, spec.channelformats);

    // The 32-bit unsigned red and alpha keep their stored values, 1000 and 1, unscaled.
    const auto read = ReadImageFile(folder.File("mixed.exr"));
    EXPECT_EQ(PixelOf(*read, 0, 0)[kRed], 1000.0f);
    EXPECT_EQ(PixelOf(*read, 0, 0)[kGreen], 0.5f);
    EXPECT_EQ(PixelOf(*read, 0, 0)[kBlue], 3.25f);
    EXPECT_EQ(PixelOf(*read, 0, 0)[kAlpha], 1.0f);
    EXPECT_EQ(PixelOf(*read, 0, 0)[kZ], 12.5f);
}

// A two-pixel OpenEXR file of float and half channels, whose pixel 1 holds
// each channel's value of pixel 0 + 1.
struct ChannelRoutingCase {
    const char* label;
    std::vector<std::string> names;
    std::vector<OIIO::TypeDesc> types;
    std::vector<float> values;  // of pixel 0, one for each channel
    // Indexed [pixel][slot], slots in the order Blue, Green, Red, Alpha, Z.
    std::array<std::array<float, Image::kSlots>, 2> expected;  // Blue, Green, Red, Alpha, Z of pixels 0 and 1
};

void PrintTo(const ChannelRoutingCase& testCase, std::ostream* out)
{
    *out << testCase.label;
}

class ChannelRoutingTest : public ::testing::TestWithParam<ChannelRoutingCase> {};

// Each channel reaches its own slot of its own pixel, a missing alpha is 1
// and a missing depth 0, whatever the number and order of the channels.
TEST_P(ChannelRoutingTest, EachChannelFillsItsSlot)
{
    const ChannelRoutingCase& testCase = GetParam();
    ScratchFolder folder;
    OIIO::ImageSpec spec(2, 1, static_cast<int>(testCase.names.size()), OIIO::TypeDesc::FLOAT);
    spec.channelnames = testCase.names;
    spec.channelformats = testCase.types;
    std::vector<float> samples;
    for (int x = 0; x < 2; ++x) {
        for (float value : testCase.values) {
            // Pixel 1 is pixel 0 plus one in every channel, so a sample read from the wrong pixel
            // shows as an off-by-one value.
            samples.push_back(value + float(x));
        }
    }
    // The buffer is floats; the half channels are converted by the writer, and every test value is
    // exact in half.
    WriteSpecWithOiio(folder.File("channels.exr"), spec, OIIO::TypeDesc::FLOAT, samples.data());

    const auto read = ReadImageFile(folder.File("channels.exr"));
    for (int x = 0; x < 2; ++x) {
        for (int slot = 0; slot < Image::kSlots; ++slot) {
            EXPECT_EQ(PixelOf(*read, x, 0)[slot], testCase.expected[x][slot]) << "pixel " << x << " slot " << slot;
        }
    }
}

// Shorthands that keep the channel type lists below on one line.
const OIIO::TypeDesc kHalf = OIIO::TypeDesc::HALF;
const OIIO::TypeDesc kFloat = OIIO::TypeDesc::FLOAT;

INSTANTIATE_TEST_SUITE_P(
    Layouts, ChannelRoutingTest,
    ::testing::Values(
        ChannelRoutingCase{"FiveFloats", {"R", "G", "B", "A", "Z"}, {kFloat, kFloat, kFloat, kFloat, kFloat},
                           {3.0f, 2.0f, 1.0f, 0.5f, 40.0f},
                           {{{1.0f, 2.0f, 3.0f, 0.5f, 40.0f}, {2.0f, 3.0f, 4.0f, 1.5f, 41.0f}}}},
        ChannelRoutingCase{"HalfColourFloatDepth", {"R", "G", "B", "A", "Z"}, {kHalf, kHalf, kHalf, kHalf, kFloat},
                           {3.0f, 2.0f, 1.0f, 0.5f, 40.0f},
                           {{{1.0f, 2.0f, 3.0f, 0.5f, 40.0f}, {2.0f, 3.0f, 4.0f, 1.5f, 41.0f}}}},
        ChannelRoutingCase{"ColourOnly", {"R", "G", "B"}, {kHalf, kHalf, kHalf}, {3.0f, 2.0f, 1.0f},
                           {{{1.0f, 2.0f, 3.0f, 1.0f, 0.0f}, {2.0f, 3.0f, 4.0f, 1.0f, 0.0f}}}},
        ChannelRoutingCase{"GreyAlphaAndLayerDepth", {"Y", "A", "depth.Z"}, {kHalf, kHalf, kFloat},
                           {2.0f, 0.25f, 12.5f},
                           {{{2.0f, 2.0f, 2.0f, 0.25f, 12.5f}, {3.0f, 3.0f, 3.0f, 1.25f, 13.5f}}}},
        ChannelRoutingCase{"DepthOnly", {"Z"}, {kFloat}, {7.0f},
                           {{{0.0f, 0.0f, 0.0f, 1.0f, 7.0f}, {0.0f, 0.0f, 0.0f, 1.0f, 8.0f}}}}),
    [](const ::testing::TestParamInfo<ChannelRoutingCase>& info) { return std::string(info.param.label); });

// A data window of 1024 x 300 pixels at 100, 50 in a display window of
// 1300 x 400: the image is the data window, its pixels in place whether the
// file stores scanlines or tiles, and it spans several of the bands that
// the reader takes at once.
class DataWindowTest : public ::testing::TestWithParam<int> {};

TEST_P(DataWindowTest, TheImageIsTheDataWindowAndTheWindowsAreKept)
{
    // 300 rows are not a multiple of 64, so with tiles the last row of tiles holds only 300 − 4 ×
    // 64 = 44 rows.
    constexpr int kWidth = 1024;
    constexpr int kHeight = 300;
    ScratchFolder folder;
    OIIO::ImageSpec spec(kWidth, kHeight, 4, OIIO::TypeDesc::FLOAT);
    spec.channelnames = {"R", "G", "B", "A"};
    spec.x = 100;
    spec.y = 50;
    spec.full_width = 1300;
    spec.full_height = 400;
    // A tile size of 0 makes OIIO write scanlines; 64 makes 16 tiles across.
    spec.tile_width = spec.tile_height = GetParam();
    std::vector<float> samples;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Red holds x and green holds y, so each pixel carries its own position.
            samples.insert(samples.end(), {float(x), float(y), 0.0f, 0.5f});
        }
    }
    WriteSpecWithOiio(folder.File("window.exr"), spec, OIIO::TypeDesc::FLOAT, samples.data());

    SourceFile source;
    const auto read = ReadImageFile(folder.File("window.exr"), source);
    const ImageWindows& windows = source.windows;
    EXPECT_EQ(windows.dataX, 100);
    EXPECT_EQ(windows.dataY, 50);
    // The display window's origin was left at OIIO's default of 0, so only its size was set.
    EXPECT_EQ(windows.displayX, 0);
    EXPECT_EQ(windows.displayY, 0);
    EXPECT_EQ(windows.displayWidth, 1300);
    EXPECT_EQ(windows.displayHeight, 400);
    ASSERT_EQ(read->Width(), kWidth);
    ASSERT_EQ(read->Height(), kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // ASSERT stops at the first misplaced pixel instead of reporting hundreds of thousands
            // of failures.
            ASSERT_EQ(PixelOf(*read, x, y)[kRed], float(x)) << x << "," << y;
            ASSERT_EQ(PixelOf(*read, x, y)[kGreen], float(y)) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DataWindowTest, ::testing::Values(0, 64),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Scanlines") : std::string("Tiles");
                         });

TEST(ImageFilesTest, ASymbolicLinkToAFileIsRead)
{
    ScratchFolder folder;
    WriteWithOiio(folder.File("grey.png"), 1, 1, {"Y"}, OIIO::TypeDesc::UINT8, {1.0f});
    // The link has a .png name of its own and points at a real file.
    std::filesystem::create_symlink(folder.File("grey.png"), folder.File("link.png"));
    EXPECT_EQ(PixelOf(*ReadImageFile(folder.File("link.png")), 0, 0)[kRed], 1.0f);
}

TEST(ImageFilesTest, ReadErrorsNameTheFile)
{
    ScratchFolder folder;
    // A file whose extension claims OpenEXR but whose content is text.
    std::ofstream(folder.File("text.exr")) << "not an image\n";
    const auto messageOf = [](const std::string& path) {
        try {
            ReadImageFile(path);
        } catch (const ImageFileError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // A missing file gets the system's error text after the path.
    EXPECT_EQ(messageOf(folder.File("missing.exr")), "cannot read " + folder.File("missing.exr") + ": No such file or directory");
    // An empty name gives the folder's own path, which is refused as a folder.
    EXPECT_EQ(messageOf(folder.File("")), "cannot read " + folder.File("") + ": it is a folder");
    // /dev/null exists but is a device, not a regular file.
    EXPECT_EQ(messageOf("/dev/null"), "cannot read /dev/null: it is not a regular file");
    const std::string garbage = messageOf(folder.File("text.exr"));
    // Garbage gives a library-dependent reason, so only the prefix is checked; rfind from 0
    // returning 0 means the message starts with it.
    EXPECT_EQ(garbage.rfind("cannot read " + folder.File("text.exr") + ": ", 0), 0u) << garbage;
    // Whatever the library reports, the message must stay on one line.
    EXPECT_EQ(garbage.find('\n'), std::string::npos);
}

// Readers that meet the end of a cut TIFF strip or JPEG scan record the
// damage but still report success: such a file is refused, not read in part.
TEST(ImageFilesTest, CutFilesAreRefused)
{
    ScratchFolder folder;
    std::vector<float> samples;
    for (int i = 0; i < 64 * 64 * 3; ++i) {
        // (i × 37) mod 101 / 100 gives values from 0 to 1 that vary from sample to sample, e.g. i
        // = 1 gives 0.37.
        samples.push_back(static_cast<float>((i * 37) % 101) / 100.0f);
    }
    for (const char* name : {"cut.tif", "cut.jpg"}) {
        const std::string path = folder.File(name);
        WriteWithOiio(path, 64, 64, {"R", "G", "B"}, OIIO::TypeDesc::UINT8, samples);
        // Halving the file cuts off the later strips or scan data while the header stays readable.
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
        try {
            ReadImageFile(path);
            // Reached only if the cut file was read without an error.
            ADD_FAILURE() << name << " was read";
        } catch (const ImageFileError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("cannot read " + path + ": ", 0), 0u) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

TEST(ImageFilesTest, UnwritableOutputsAreRefusedBeforeAnyWork)
{
    ScratchFolder folder;
    const auto messageOf = [](const std::string& path) {
        try {
            // Only checks the path; nothing is rendered or written.
            CheckImageFileWritable(path);
        } catch (const ImageFileError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // The unknown extension's refusal lists every output extension.
    EXPECT_EQ(messageOf(folder.File("out.nosuchformat")),
              "cannot write " + folder.File("out.nosuchformat") + ": its extension names no image format; the output extensions "
                  "are bmp, dpx, exr, gif, hdr, heic, iff, jp2, jpg, png, ppm, rla, sgi, tga, tif, webp");
    EXPECT_EQ(messageOf(folder.File("none/out.exr")), "cannot write " + folder.File("none/out.exr") + ": No such file or directory");
    EXPECT_EQ(messageOf(folder.File("")), "cannot write " + folder.File("") + ": it is a folder");
    EXPECT_EQ(messageOf(folder.File("out.exr")), "no error");
    // Even the accepted out.exr left no file behind.
    EXPECT_TRUE(folder.Entries().empty());
}

std::string ContentOf(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(PendingFileTest, AnUncommittedFileLeavesTheFolderAsItWas)
{
    ScratchFolder folder;
    std::ofstream(folder.File("out.exr")) << "old";
    {
        PendingFile file(folder.File("out.exr"));
        // The content is written to the staging path, not to out.exr.
        std::ofstream(file.TemporaryPath()) << "half";
        // The old out.exr and the temporary file exist side by side.
        EXPECT_EQ(folder.Entries().size(), 2u);
    }
    // Leaving scope without Commit removed the temporary file and left the old one.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.exr"});
    EXPECT_EQ(ContentOf(folder.File("out.exr")), "old");
}

TEST(PendingFileTest, CommitPutsTheFileInPlace)
{
    ScratchFolder folder;
    std::ofstream(folder.File("out.exr")) << "old";
    {
        PendingFile file(folder.File("out.exr"));
        std::ofstream(file.TemporaryPath()) << "new";
        // Until Commit, readers of out.exr still see the old content.
        EXPECT_EQ(ContentOf(folder.File("out.exr")), "old");
        file.Commit();
    }
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.exr"});
    EXPECT_EQ(ContentOf(folder.File("out.exr")), "new");
}

// Such a name is the longest that the file system takes; its temporary name
// must fit as well.
TEST(PendingFileTest, TheLongestNameCanBeWritten)
{
    ScratchFolder folder;
    // 251 characters plus ".exr" make a 255-character name.
    const std::string name = std::string(251, 'n') + ".exr";
    {
        PendingFile file(folder.File(name));
        const std::string temporary = std::filesystem::path(file.TemporaryPath()).filename();
        EXPECT_LE(temporary.size(), 255u);
        // The temporary name keeps the ".exr" extension after any shortening.
        EXPECT_EQ(temporary.substr(temporary.size() - 4), ".exr");
        file.Commit();
    }
    // After Commit only the long name remains, with no temporary file left over.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{name});
}

}  // namespace
