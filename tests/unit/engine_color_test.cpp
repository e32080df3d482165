/*
 * Tests Color arithmetic: the two-argument constructor spreads one grey value over red, green and
 * blue and sets alpha separately, and both scaling and division change alpha too.
 */
#include "engine/Color.h"

#include <gtest/gtest.h>

namespace {

void ExpectColor(const Color& colour, float r, float g, float b, float a)
{
    EXPECT_EQ(colour.r, r);
    EXPECT_EQ(colour.g, g);
    EXPECT_EQ(colour.b, b);
    EXPECT_EQ(colour.a, a);
}

}  // namespace

TEST(ColorTest, ScalingScalesAlphaAndDivisionDividesEveryComponent)
{
    const Color grey(0.5f, 1.0f);
    ExpectColor(grey, 0.5f, 0.5f, 0.5f, 1.0f);

    Color scaled = grey * 2.0f;
    ExpectColor(scaled, 1.0f, 1.0f, 1.0f, 2.0f);

    scaled /= 4.0f;
    ExpectColor(scaled, 0.25f, 0.25f, 0.25f, 0.5f);
}

TEST(ColorTest, StartsAtZeroAndAddsItsPartsSeparately)
{
    ExpectColor(Color(), 0.0f, 0.0f, 0.0f, 0.0f);
    ExpectColor(Color(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, 0.0f);

    Color sum;
    const Color splat = Color(0.5f, 1.0f) * 0.5f;
    // splat is (0.25, 0.25, 0.25, 0.5); its RGB part is added twice and its alpha once, so every
    // component of sum ends at 0.5.
    static_cast<ColorRGB&>(sum) += splat.RGB();
    static_cast<ColorAlpha&>(sum) += splat.Alpha();
    static_cast<ColorRGB&>(sum) += splat.RGB();
    ExpectColor(sum, 0.5f, 0.5f, 0.5f, 0.5f);
}
