#include "KernelFixture.h"

#include "engine/kernels/KernelFrame.h"
#include "engine/kernels/KernelShapes.h"
#include "engine/kernels/KernelTable.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The plain frame's shape for a radial profile: every pixel evaluated.
template <class Profile>
auto EveryPixel(const Profile& profile)
{
    return [profile](double, double, double d) { return profile(d); };
}

// The first pixel whose stored slots differ in their bits, or "" when the two
// images are the same size and the same bit for bit.
std::string FirstDifference(Image* a, Image* b)
{
    if (a->Width() != b->Width() || a->Height() != b->Height()) {
        return "sizes differ";
    }
    for (int y = 0; y < a->Height(); ++y) {
        for (int x = 0; x < a->Width(); ++x) {
            const float* pa = a->Row(y) + static_cast<size_t>(x) * Image::kSlots;
            const float* pb = b->Row(y) + static_cast<size_t>(x) * Image::kSlots;
            if (std::memcmp(pa, pb, Image::kSlots * sizeof(float)) != 0) {
                return "column " + std::to_string(x) + ", row " + std::to_string(y);
            }
        }
    }
    return "";
}

using RadialKernelFrame = KernelTest;

// A profile that grows with d gives every distance its own value, so a pixel
// copied from the wrong place of the quadrant shows. Even sides have no
// centre pixel: their offsets are half numbers.
TEST_F(RadialKernelFrame, DrawsThePlainFramesImageWithOneEvaluationPerPairOfOffsets)
{
    const auto growing = [](double d) { return 0.25 + d * 1.0000001; };
    for (const int side : {1, 2, 3, 4, 5, 8, 11, 97}) {
        KernelPixels fast(DrawRadialKernelImage(source, side, growing));
        KernelPixels plain(DrawKernelImage(source, side, EveryPixel(growing)));
        ASSERT_TRUE(fast.Made() && plain.Made()) << side;
        EXPECT_EQ(FirstDifference(fast.Get(), plain.Get()), "") << "side " << side;
    }

    int evaluations = 0;
    KernelPixels counted(DrawRadialKernelImage(source, 9, [&evaluations](double d) {
        ++evaluations;
        return d;
    }));
    // |dx| <= |dy| from 0 to 4: 1 + 2 + 3 + 4 + 5.
    EXPECT_EQ(evaluations, 15);
}

TEST_F(RadialKernelFrame, DrawsNothingWithoutAnImageToMakeItLikeOrASide)
{
    const auto flat = [](double) { return 1.0; };
    EXPECT_FALSE(KernelPixels(DrawRadialKernelImage(nullptr, 3, flat)).Made());
    EXPECT_FALSE(KernelPixels(DrawRadialKernelImage(source, 0, flat)).Made());
}

// Each radial style's kernel, as the table builder makes it, against its own
// profile evaluated at every pixel by the plain frame.
TEST_F(RadialKernelFrame, EveryRadialStyleDrawsWhatThePlainFrameDraws)
{
    const struct {
        const char* name;
        double badBokeh;
        std::function<Image*(double)> make;
        std::function<Image*(double)> plain;
    } styles[] = {
        {"disk", 0.0, [this](double size) { return engine.MakeDiskKernel(size, kMinKernelSide); },
         [this](double size) {
             return DrawKernelImage(source, KernelSide(size, kMinKernelSide), EveryPixel(engine.DiskShapeOf(size)));
         }},
        {"disk with bad bokeh", -0.35, [this](double size) { return engine.MakeDiskKernel(size, kMinKernelSide); },
         [this](double size) {
             return DrawKernelImage(source, KernelSide(size, kMinKernelSide), EveryPixel(engine.DiskShapeOf(size)));
         }},
        {"gaussian", 0.0, [this](double size) { return engine.MakeGaussianKernel(size, kMinKernelSide); },
         [this](double size) {
             return DrawKernelImage(source, KernelSide(size, kMinKernelSide),
                                    EveryPixel(engine.GaussianShapeOf(size)));
         }},
        {"airy disk", 0.0, [this](double size) { return engine.MakeAiryDiskKernel(size, kMinKernelSide); },
         [this](double size) {
             return DrawKernelImage(source, KernelSide(size, kMinKernelSide),
                                    EveryPixel(engine.AiryDiskShapeOf(size)));
         }},
        {"laplacian", 0.0, [this](double size) { return engine.MakeLaplacianKernel(size, kMinKernelSide); },
         [this](double size) {
             return DrawKernelImage(source, KernelSide(size, kMinKernelSide),
                                    EveryPixel(engine.LaplacianShapeOf(size)));
         }},
    };
    for (const auto& style : styles) {
        engine.badBokeh = style.badBokeh;
        for (const double size : {0.01, 3.0, 4.37, 12.0, 31.5, 96.01}) {
            KernelPixels fast(style.make(size));
            KernelPixels plain(style.plain(size));
            ASSERT_TRUE(fast.Made() && plain.Made()) << style.name << " " << size;
            EXPECT_EQ(FirstDifference(fast.Get(), plain.Get()), "") << style.name << ", size " << size;
        }
    }
}

}  // namespace
