#include "KernelFixture.h"

#include <cmath>
#include <vector>

namespace {

using LaplacianKernel = KernelTest;

struct LaplacianCase {
    int dx;
    int dy;
    double expected;
};

// Size 6: side 7, sigma 1, q = d^2 / 2, value (1 - q) exp(-q).
TEST_F(LaplacianKernel, IsAMexicanHatOfSigmaSizeOverSix)
{
    KernelPixels laplacian(engine.MakeLaplacianKernel(6.0, 3));
    ASSERT_TRUE(laplacian.Made());
    ASSERT_EQ(laplacian.Width(), 7);
    const LaplacianCase cases[] = {
        {0, 0, 1.0},
        {1, 0, 0.5 * std::exp(-0.5)},
        {0, 1, 0.5 * std::exp(-0.5)},
        {1, 1, 0.0},  // d = sqrt(2) = sigma sqrt(2): the zero crossing
        {2, 0, -std::exp(-2.0)},  // d = 2 sigma: the lowest value
        {0, -2, -std::exp(-2.0)},
        {3, 0, -3.5 * std::exp(-4.5)},  // the middle of a border, about -0.039
        {-3, 0, -3.5 * std::exp(-4.5)},
    };
    for (const LaplacianCase& c : cases) {
        EXPECT_NEAR(laplacian.At(c.dx, c.dy), c.expected, 1e-7) << c.dx << "," << c.dy;
    }
    EXPECT_NEAR(laplacian.At(3, 0), -0.039, 5e-4);
}

TEST_F(LaplacianKernel, WeightsKeepTheirSignsAndTheirMagnitudesSumToOne)
{
    KernelPixels laplacian(engine.MakeLaplacianKernel(6.0, 3));
    ASSERT_TRUE(laplacian.Made());
    std::vector<float> weights;
    engine.KernelImageToWeights(laplacian.Get(), &weights);
    ASSERT_EQ(weights.size(), 49u);
    double magnitudes = 0.0;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const float weight = weights[static_cast<size_t>((dy + 3) * 7 + (dx + 3))];
            const double d2 = dx * dx + dy * dy;
            if (d2 < 2.0) {
                EXPECT_GT(weight, 0.0f) << dx << "," << dy;
            } else if (d2 > 2.0) {
                EXPECT_LT(weight, 0.0f) << dx << "," << dy;
            }
            magnitudes += std::fabs(weight);
        }
    }
    // 49 float quotients, each off by at most half an ulp.
    EXPECT_NEAR(magnitudes, 1.0, 49 * 6e-8);
}

}  // namespace
