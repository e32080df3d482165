#include "KernelFixture.h"

#include "ErrorText.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using KernelWeights = KernelTest;

TEST_F(KernelWeights, AreTheRedValuesRowMajorOverTheSumOfTheirMagnitudes)
{
    // 3 wide, 2 high: row 0 first, columns in increasing order. |sum| = 16.
    KernelPixels image(MakeRedImage(3, 2, {1, -2, 3, 0, 4, -6}));
    std::vector<float> weights;
    engine.KernelImageToWeights(image.Get(), &weights);
    const std::vector<float> expected = {1 / 16.0f, -2 / 16.0f, 3 / 16.0f, 0.0f, 4 / 16.0f, -6 / 16.0f};
    EXPECT_EQ(weights, expected);
}

TEST_F(KernelWeights, TheSumIsAFloatAddedPixelByPixelInRowOrder)
{
    // 2^24 + 1 rounds back to 2^24 in float: read first, the large value
    // swallows each 1; read last, it meets their sum 2 and keeps it.
    const float big = 16777216.0f;
    KernelPixels largeFirst(MakeRedImage(3, 1, {big, 1, 1}));
    std::vector<float> weights;
    engine.KernelImageToWeights(largeFirst.Get(), &weights);
    EXPECT_EQ(weights, (std::vector<float>{1.0f, 1.0f / big, 1.0f / big}));

    KernelPixels largeLast(MakeRedImage(1, 3, {1, 1, big}));
    engine.KernelImageToWeights(largeLast.Get(), &weights);
    const float sum = 16777218.0f;
    EXPECT_EQ(weights, (std::vector<float>{1.0f / sum, 1.0f / sum, big / sum}));
}

TEST_F(KernelWeights, SmallestDiskHasTheEdgeValueAtItsNeighbours)
{
    // Size 0.01: 1 at the centre, e (about 1e-4) at the four edge neighbours,
    // 0 at the corners; S = 1 + 4e.
    engine.badBokeh = 0.0;
    KernelPixels disk(engine.MakeKernel(0.01, 0.01, nullptr, 3));
    ASSERT_TRUE(disk.Made());
    const float e = disk.At(1, 0);
    EXPECT_NEAR(e, 1e-4f, 1e-9f);
    std::vector<float> weights;
    engine.KernelImageToWeights(disk.Get(), &weights);
    ASSERT_EQ(weights.size(), 9u);
    // The float sum of 1 and four e's may differ from 1 + 4e in its last bit.
    const double sum = 1.0 + 4.0 * e;
    const std::vector<double> expected = {0, e / sum, 0, e / sum, 1 / sum, e / sum, 0, e / sum, 0};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(weights[i], expected[i], 1e-7 * expected[i]) << i;
    }
}

TEST_F(KernelWeights, NoImageLeavesNoWeightsAndReleasesTheirStorage)
{
    std::vector<float> weights(50, 1.0f);
    engine.KernelImageToWeights(nullptr, &weights);
    EXPECT_TRUE(weights.empty());
    EXPECT_EQ(weights.capacity(), 0u);
}

TEST_F(KernelWeights, AnImageOfZerosGivesNoWeights)
{
    // Blue and Green are not zero: only Red counts.
    KernelPixels zeros(MakeRedImage(3, 3, std::vector<float>(9, 0.0f)));
    std::vector<float> weights(4, 1.0f);
    engine.KernelImageToWeights(zeros.Get(), &weights);
    EXPECT_TRUE(weights.empty());
    EXPECT_EQ(weights.capacity(), 0u);
}

// 2^127 + 2^127 + 2^126 lies beyond the float range; the weights are what
// the quotients give without that limit: 2^127 / (5 x 2^126) = 0.4.
TEST_F(KernelWeights, AreTheQuotientsOfValuesWhoseSumAFloatCannotHold)
{
    const float big = std::ldexp(1.0f, 127);
    KernelPixels image(MakeRedImage(2, 2, {big, -big, big / 2, 0}));
    std::vector<float> weights;
    engine.KernelImageToWeights(image.Get(), &weights);
    EXPECT_EQ(weights, (std::vector<float>{0.4f, -0.4f, 0.2f, 0.0f}));

    // The float sums of nine FLT_MAX round: within an ulp or two of 1 / 9.
    KernelPixels largest(MakeRedImage(3, 3, std::vector<float>(9, FLT_MAX)));
    engine.KernelImageToWeights(largest.Get(), &weights);
    ASSERT_EQ(weights.size(), 9u);
    for (const float weight : weights) {
        EXPECT_NEAR(weight, 1.0 / 9.0, 2e-8);
    }
}

TEST_F(KernelWeights, ARedValueThatIsNotFiniteIsRefused)
{
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (const float value : values) {
        SCOPED_TRACE(value);
        KernelPixels image(MakeRedImage(3, 2, {1, 2, 3, 4, value, 6}));
        std::vector<float> weights;
        EXPECT_EQ(ErrorOf([&] { engine.KernelImageToWeights(image.Get(), &weights); }),
                  "kernel image of 3 x 2 pixels has a red value that is not a finite number at column 1, row 1");
    }
}

TEST_F(KernelWeights, ReplaceWhatTheVectorHeld)
{
    KernelPixels image(MakeRedImage(1, 2, {3, 1}));
    std::vector<float> weights(7, 9.0f);
    engine.KernelImageToWeights(image.Get(), &weights);
    EXPECT_EQ(weights, (std::vector<float>{0.75f, 0.25f}));
}

}  // namespace
