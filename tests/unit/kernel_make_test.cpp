/*
 * Exercises MakeKernel and its helpers through the KernelTest fixture, whose engine, source image,
 * MakeRedImage and KernelPixels reader the tests share. blurStyle picks the shape drawn, each one
 * 1 at its centre; bad sizes, styles with no shape when no custom image is given, and a missing
 * source all give null. A custom image is resized to the odd side instead of a shape being drawn,
 * and is left unchanged. Unequal sizes draw the square shape at the larger size and then stretch
 * it. The last test checks the tag lists NewKernelImageTags and KernelResizeTags build.
 */
#include "KernelFixture.h"

#include "engine/kernels/KernelFrame.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using MakeKernel = KernelTest;

TEST_F(MakeKernel, DrawsTheShapeOfTheBlurStyle)
{
    // Size 6 at d = 1: disk 1 (inside R = 2.5), polygon 1 (inside its edge),
    // Gaussian exp(-1), Airy disk 4 (J1(t) / t)^2 at t = 3.39, Laplacian
    // 0.5 exp(-0.5). Every shape is 1 at its centre.
    struct StyleCase {
        int style;
        double atOne;
    };
    // Style 3 is left out of the table and checked below, since at size 6 its cut at half the size
    // puts a zero on the border.
    const StyleCase cases[] = {{0, 1.0}, {1, 1.0}, {2, std::exp(-1.0)}, {4, 0.5 * std::exp(-0.5)}};
    engine.polygonSideCount = 6;
    for (const StyleCase& c : cases) {
        engine.blurStyle = c.style;
        // Size 6 rounds up to the odd side 7; a null custom image means the shape of the style is
        // drawn.
        KernelPixels kernel(engine.MakeKernel(6.0, 6.0, nullptr, 3));
        ASSERT_TRUE(kernel.Made()) << c.style;
        EXPECT_EQ(kernel.Width(), 7);
        EXPECT_FLOAT_EQ(kernel.At(0, 0), 1.0f) << c.style;
        EXPECT_NEAR(kernel.At(1, 0), c.atOne, 1e-7) << c.style;
    }
    engine.blurStyle = 3;
    KernelPixels airy(engine.MakeKernel(6.0, 6.0, nullptr, 3));
    ASSERT_TRUE(airy.Made());
    EXPECT_FLOAT_EQ(airy.At(0, 0), 1.0f);
    // (3, 0) lies at d = 3, half of size 6, so the Airy disk is cut to zero there.
    EXPECT_EQ(airy.At(3, 0), 0.0f);  // d = size / 2
}

struct NullCase {
    const char* what;
    double sizeX;
    double sizeY;
    int minSize;
    int blurStyle;
    bool custom;
};

void PrintTo(const NullCase& c, std::ostream* os)
{
    *os << c.what;
}

class MakeKernelNull : public KernelTest, public ::testing::WithParamInterface<NullCase> {};

TEST_P(MakeKernelNull, MakesNoImage)
{
    const NullCase& c = GetParam();
    engine.blurStyle = c.blurStyle;
    // custom picks the fixture's source image as the custom kernel.
    EXPECT_EQ(engine.MakeKernel(c.sizeX, c.sizeY, c.custom ? source : nullptr, c.minSize), nullptr) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MakeKernelNull,
    ::testing::Values(NullCase{"both sizes 0, no minimum", 0.0, 0.0, 0, 0, false},
                      NullCase{"both sizes 0, no minimum, custom", 0.0, 0.0, 0, 0, true},
                      NullCase{"one size 0, no minimum", 2.0, 0.0, 0, 0, false},
                      NullCase{"negative size, negative minimum", -2.0, 3.0, -1, 0, false},
                      NullCase{"style 5", 3.0, 3.0, 3, 5, false},
                      NullCase{"style -1", 3.0, 3.0, 3, -1, false},
                      NullCase{"NaN sizes", kNaN, kNaN, 3, 0, false},
                      NullCase{"NaN width", kNaN, 2.0, 3, 0, false},
                      NullCase{"NaN height", 2.0, kNaN, 3, 0, false},
                      NullCase{"NaN size, custom", kNaN, 2.0, 3, 0, true},
                      NullCase{"infinite size", kInf, kInf, 3, 2, false},
                      NullCase{"infinite size, custom", kInf, kInf, 3, 0, true},
                      NullCase{"side beyond an int", 3e9, 3e9, 3, 0, false}));

// The first call fails only on storage; the second because the engine has no source image to make
// the kernel like.
TEST_F(MakeKernel, NullWhenTheHostGivesNoImage)
{
    // Side 2147483001: its pixel count cannot be stored.
    EXPECT_EQ(engine.MakeKernel(2147483000.0, 2147483000.0, nullptr, 3), nullptr);
    engine.sourceImage = nullptr;
    EXPECT_EQ(engine.MakeKernel(3.0, 3.0, nullptr, 3), nullptr);
}

struct CustomCase {
    double size;
    int side;
};

TEST_F(MakeKernel, ResizesACustomImageToTheKernelsSide)
{
    Image* custom = MakeRedImage(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    // Each size goes up to a whole number, then to an odd one, with minSize 3 as the floor: 0.01
    // becomes 3, 3.2 becomes 4 then 5, 8.9 becomes 9.
    const CustomCase cases[] = {{0.01, 3}, {2.5, 3}, {3.0, 3}, {3.2, 5}, {6.0, 7}, {8.9, 9}};
    // Styles 5 and -3 give null without a custom image, yet here each succeeds, so a custom image
    // is resized whatever the style.
    for (const int style : {0, 5, -3}) {
        engine.blurStyle = style;
        for (const CustomCase& c : cases) {
            KernelPixels kernel(engine.MakeKernel(c.size, c.size, custom, 3));
            ASSERT_TRUE(kernel.Made()) << c.size;
            EXPECT_EQ(kernel.Width(), c.side) << c.size;
            EXPECT_EQ(kernel.Height(), c.side) << c.size;
            EXPECT_NE(kernel.Get(), custom);
        }
    }
    // Borrowed, never given back nor changed.
    EXPECT_EQ(custom->References(), 1);
    KernelPixels unchanged(custom);
    ASSERT_EQ(unchanged.Width(), 4);
    // (3, 1) is the last pixel of the 4 x 2 image and still holds the eighth value.
    EXPECT_EQ(unchanged.Slot(3, 1, kRed), 8.0f);
}

TEST_F(MakeKernel, ACustomImageWithoutMinimumTakesItsOwnSizes)
{
    Image* custom = MakeRedImage(2, 2, {1, 1, 1, 1});
    // With minSize 0 nothing raises the sizes: 1.0 stays 1, and 4.2 goes up to 5, which is already
    // odd.
    KernelPixels kernel(engine.MakeKernel(1.0, 4.2, custom, 0));
    ASSERT_TRUE(kernel.Made());
    EXPECT_EQ(kernel.Width(), 1);
    EXPECT_EQ(kernel.Height(), 5);
    custom->Recycle();
}

TEST_F(MakeKernel, UnequalSizesStretchTheSquareShape)
{
    // The disk of the larger size is drawn (7 x 7), then resized to
    // (odd(ceil(3)), odd(ceil(6))) = 3 x 7; the square is given back.
    engine.blurStyle = 0;
    KernelPixels stretched(engine.MakeKernel(3.0, 6.0, nullptr, 3));
    ASSERT_TRUE(stretched.Made());
    EXPECT_EQ(stretched.Width(), 3);
    EXPECT_EQ(stretched.Height(), 7);
    // Size 1.0 is raised to the minimum 3.
    KernelPixels raised(engine.MakeKernel(1.0, 6.0, nullptr, 3));
    ASSERT_TRUE(raised.Made());
    EXPECT_EQ(raised.Width(), 3);
    EXPECT_EQ(raised.Height(), 7);
}

TEST_F(MakeKernel, ResizeKernelImageMakesEachSizeOdd)
{
    Image* custom = MakeRedImage(2, 2, {1, 1, 1, 1});
    // 4.0 goes to the odd 5 and 0.2 up to 1; a NaN or negative size, or no image, gives null.
    KernelPixels resized(engine.ResizeKernelImage(4.0, 0.2, custom));
    ASSERT_TRUE(resized.Made());
    EXPECT_EQ(resized.Width(), 5);
    EXPECT_EQ(resized.Height(), 1);
    EXPECT_EQ(engine.ResizeKernelImage(kNaN, 3.0, custom), nullptr);
    EXPECT_EQ(engine.ResizeKernelImage(3.0, -4.0, custom), nullptr);
    EXPECT_EQ(engine.ResizeKernelImage(3.0, 3.0, nullptr), nullptr);
    custom->Recycle();
}

TEST(KernelImageTags, AskForASquareLikeTheSourceAndAResampleOfExactlyTheSize)
{
    Image* like = new Image(1, 1);
    const TagList made = NewKernelImageTags(like, 5);
    ASSERT_EQ(made.Size(), 4u);
    EXPECT_EQ(made.Pairs()[0].Id(), 0x60020000u);
    EXPECT_EQ(made.Pairs()[0].Pointer(), like);
    const uint32_t madeTags[] = {0x10020000, 0x10020001, 0x10020002};
    const long long madeValues[] = {5, 5, 7};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(made.Pairs()[i + 1].Id(), madeTags[i]) << i;
        EXPECT_EQ(made.Pairs()[i + 1].Integer(), madeValues[i]) << i;
    }
    like->Recycle();

    // Only ids and integers are compared; the trailing 7 is the same in both lists although the
    // sizes differ.
    const TagList resized = KernelResizeTags(3, 9);
    ASSERT_EQ(resized.Size(), 3u);
    const uint32_t resizeTags[] = {0x10000000, 0x10000001, 0x10000003};
    const long long resizeValues[] = {3, 9, 7};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(resized.Pairs()[i].Id(), resizeTags[i]) << i;
        EXPECT_EQ(resized.Pairs()[i].Integer(), resizeValues[i]) << i;
    }
}

}  // namespace
