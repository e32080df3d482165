#include "KernelFixture.h"

#include <cmath>

namespace {

using AiryDiskKernel = KernelTest;

TEST_F(AiryDiskKernel, PatternTendsToAQuarterAtZero)
{
    // J1(t) / t tends to 1/2: a t of 0 must not divide 0 by 0.
    EXPECT_NEAR(engine.AiryPattern(0.0), 0.25, 1e-15);
    EXPECT_NEAR(engine.AiryPattern(1e-6), 0.25, 1e-12);
    // The first zero of J1.
    EXPECT_NEAR(engine.AiryPattern(3.8317059702075125), 0.0, 1e-20);
}

TEST_F(AiryDiskKernel, IsOneAtTheCentreAndZeroFromHalfItsSizeOut)
{
    for (const double size : {0.01, 2.0, 4.0, 5.0, 6.0, 7.3, 10.0, 11.0, 24.6, 40.0}) {
        KernelPixels airy(engine.MakeAiryDiskKernel(size, 3));
        ASSERT_TRUE(airy.Made()) << size;
        const int h = (airy.Width() - 1) / 2;
        EXPECT_FLOAT_EQ(airy.At(0, 0), 1.0f) << size;
        for (int dy = -h; dy <= h; ++dy) {
            for (int dx = -h; dx <= h; ++dx) {
                const float value = airy.At(dx, dy);
                EXPECT_GE(value, 0.0f);
                if (std::sqrt(dx * dx + dy * dy) >= size / 2) {
                    EXPECT_EQ(value, 0.0f) << "size " << size << " at " << dx << "," << dy;
                }
            }
        }
    }
}

TEST_F(AiryDiskKernel, KeepsTheCentralDiskAndTwoRings)
{
    // Size 40: the cut at d = 20 leaves the central disk and two bright
    // rings, so along the row the values have exactly two dark troughs.
    KernelPixels airy(engine.MakeAiryDiskKernel(40.0, 3));
    ASSERT_TRUE(airy.Made());
    int troughs = 0;
    for (int d = 1; d < 19; ++d) {
        if (airy.At(d, 0) < airy.At(d - 1, 0) && airy.At(d, 0) < airy.At(d + 1, 0)) {
            ++troughs;
        }
    }
    EXPECT_EQ(troughs, 2);
    EXPECT_GT(airy.At(19, 0), 0.0f);
    EXPECT_EQ(airy.At(20, 0), 0.0f);
}

}  // namespace
