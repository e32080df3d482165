#include "KernelFixture.h"

#include <cmath>

namespace {

struct GaussianCase {
    int dx;
    int dy;
    double expected;
};

using GaussianKernel = KernelTest;

// Size 6: side 7 and sigma 1, so the value is exp(-d^2) (the exponent
// divides by sigma^2, not 2 sigma^2).
TEST_F(GaussianKernel, FallsAsExpOfMinusDistanceSquaredOverSigmaSquared)
{
    KernelPixels gaussian(engine.MakeGaussianKernel(6.0, 3));
    ASSERT_TRUE(gaussian.Made());
    ASSERT_EQ(gaussian.Width(), 7);
    ASSERT_EQ(gaussian.Height(), 7);
    const GaussianCase cases[] = {{0, 0, 1.0},           {1, 0, std::exp(-1.0)},  {0, -1, std::exp(-1.0)},
                                  {1, 1, std::exp(-2.0)}, {2, 0, std::exp(-4.0)}, {3, 0, std::exp(-9.0)},
                                  {3, 3, std::exp(-18.0)}, {-3, -3, std::exp(-18.0)}, {-3, 3, std::exp(-18.0)},
                                  {3, -3, std::exp(-18.0)}};
    for (const GaussianCase& c : cases) {
        const float value = gaussian.At(c.dx, c.dy);
        // The float's own rounding, with room for the double-precision path.
        EXPECT_NEAR(value, c.expected, 2e-7 * c.expected) << c.dx << "," << c.dy;
    }
}

TEST_F(GaussianKernel, FalloffIsNormalisedBySigmaSquared)
{
    // The base is the double nearest e, a relative 5e-17 below it: the
    // result may differ from exp by that much per unit of the exponent.
    EXPECT_DOUBLE_EQ(engine.GaussianFalloff(0.0, 2.0), 0.25);
    EXPECT_NEAR(engine.GaussianFalloff(2.0, 2.0), std::exp(-1.0) / 4.0, 1e-16);
    EXPECT_NEAR(engine.GaussianFalloff(3.0, 0.5), std::exp(-36.0) / 0.25, 1e-14 * std::exp(-36.0) / 0.25);
}

TEST_F(GaussianKernel, TheCentreIsOneForEverySize)
{
    for (const double size : {0.01, 0.5, 2.0, 3.7, 12.25}) {
        KernelPixels gaussian(engine.MakeGaussianKernel(size, 3));
        ASSERT_TRUE(gaussian.Made());
        EXPECT_EQ(gaussian.At(0, 0), 1.0f) << size;
    }
}

}  // namespace
