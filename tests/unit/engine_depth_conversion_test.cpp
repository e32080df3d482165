/*
 * Tests DofEngine::DepthToMillimetres, which reads the engine's depth map type, units, near and
 * far distances and invert setting and turns one depth sample into millimetres. A parameterised
 * suite copies each case's settings into the engine through UseSettingsOf and checks the result
 * rounded to float, while the other tests check the unrounded double that the method returns. The
 * cases pin the point where each setting switches and how a normalised map spans near to far.
 */
#include "engine/DofEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Map type and unit codes as the cases use them; distance and millimetres both use 0.0 because
// they belong to separate settings.
constexpr float kDistance = 0.0f;
constexpr float kNormalized = 1.0f;
constexpr float kMillimetres = 0.0f;
constexpr float kMetres = 1.0f;
constexpr float kInches = 2.0f;
constexpr float kFeet = 3.0f;

// One conversion: the settings copied into the engine, the depth sample and the expected float
// result; name becomes the test's name.
struct DepthCase {
    const char* name;
    float mapType;
    float units;
    float nearDistance;
    float farDistance;
    float invert;
    float depth;
    float millimetres;  // the conversion rounded to float, as its callers store it
};

void UseSettingsOf(const DepthCase& c, DofEngine& engine)
{
    engine.depthMapType = c.mapType;
    engine.depthMapUnits = c.units;
    engine.nearDistance = c.nearDistance;
    engine.farDistance = c.farDistance;
    engine.invertDepthMap = c.invert;
}

class DepthConversionTest : public ::testing::TestWithParam<DepthCase> {};

}  // namespace

TEST_P(DepthConversionTest, GivesMillimetres)
{
    const DepthCase& c = GetParam();
    DofEngine engine;
    UseSettingsOf(c, engine);
    EXPECT_EQ(static_cast<float>(engine.DepthToMillimetres(c.depth)), c.millimetres);
}

// 325 feet is 99060 mm. 25.4f is 13316915 / 2^19, so a distance map's
// 325 x 12.0 x 25.4f is 99059.9985..., which rounds up to 99060; 304.8f is
// 9987686 / 2^15, so a normalised map's 325 x 304.8f is 99059.99603...,
// which rounds down to 99060 - 2^-7, the float just below.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepthConversionTest,
    ::testing::Values(
        DepthCase{"NormalizedNear", kNormalized, kMillimetres, 1.0f, 2.0f, 0.0f, 0.0f, 1.0f},
        DepthCase{"NormalizedMiddle", kNormalized, kMillimetres, 1.0f, 2.0f, 0.0f, 0.5f, 1.5f},
        DepthCase{"NormalizedFar", kNormalized, kMillimetres, 1.0f, 2.0f, 0.0f, 1.0f, 2.0f},
        DepthCase{"InvertedZeroIsFar", kNormalized, kMillimetres, 1.0f, 2.0f, 1.0f, 0.0f, 2.0f},
        DepthCase{"InvertedOneIsNear", kNormalized, kMillimetres, 1.0f, 2.0f, 1.0f, 1.0f, 1.0f},
        DepthCase{"InvertedBeyondOneFolds", kNormalized, kMillimetres, 1.0f, 2.0f, 1.0f, 1.5f, 1.5f},
        DepthCase{"InvertAtHalfIsOff", kNormalized, kMillimetres, 1.0f, 2.0f, 0.5f, 0.0f, 1.0f},
        DepthCase{"FarBelowNearAddsTheSpan", kNormalized, kMillimetres, 5.0f, 2.0f, 0.0f, 1.0f, 8.0f},
        DepthCase{"NormalizedMetres", kNormalized, kMetres, 300.0f, 1000.0f, 0.0f, 0.5f, 650000.0f},
        DepthCase{"NormalizedInches", kNormalized, kInches, 1.0f, 2.0f, 0.0f, 1.0f, 50.8f},
        DepthCase{"NormalizedFeet", kNormalized, kFeet, 0.0f, 325.0f, 0.0f, 1.0f, 99059.9921875f},
        DepthCase{"DistanceMillimetres", kDistance, kMillimetres, 1.0f, 2.0f, 0.0f, 7.0f, 7.0f},
        DepthCase{"DistanceMetres", kDistance, kMetres, 0.0f, 0.0f, 0.0f, 2.5f, 2500.0f},
        DepthCase{"DistanceInches", kDistance, kInches, 0.0f, 0.0f, 0.0f, 10.0f, 254.0f},
        DepthCase{"DistanceFeet", kDistance, kFeet, 0.0f, 0.0f, 0.0f, 325.0f, 99060.0f},
        DepthCase{"DistanceIgnoresInvert", kDistance, kMillimetres, 1.0f, 2.0f, 1.0f, 7.0f, 7.0f},
        DepthCase{"DistanceNegativeDepth", kDistance, kMillimetres, 0.0f, 0.0f, 0.0f, -3.0f, 3.0f},
        DepthCase{"UnitsAtHalfAreMillimetres", kDistance, 0.5f, 0.0f, 0.0f, 0.0f, 2.0f, 2.0f},
        DepthCase{"UnitsPointSixAreMetres", kDistance, 0.6f, 0.0f, 0.0f, 0.0f, 2.0f, 2000.0f},
        DepthCase{"UnitsOnePointTwoAreMetres", kDistance, 1.2f, 0.0f, 0.0f, 0.0f, 2.0f, 2000.0f},
        DepthCase{"UnitsOnePointFiveAreMetres", kDistance, 1.5f, 0.0f, 0.0f, 0.0f, 2.0f, 2000.0f},
        DepthCase{"UnitsOnePointSevenAreInches", kDistance, 1.7f, 0.0f, 0.0f, 0.0f, 10.0f, 254.0f},
        DepthCase{"UnitsTwoPointFiveAreInches", kDistance, 2.5f, 0.0f, 0.0f, 0.0f, 10.0f, 254.0f},
        DepthCase{"UnitsThreePointNineAreFeet", kDistance, 3.9f, 0.0f, 0.0f, 0.0f, 325.0f, 99060.0f},
        DepthCase{"MapTypeAtHalfIsDistance", 0.5f, kMillimetres, 1.0f, 2.0f, 0.0f, 2.0f, 2.0f},
        DepthCase{"MapTypeNotANumberIsDistance", kNaN, kMetres, 1.0f, 2.0f, 0.0f, 2.0f, 2000.0f},
        DepthCase{"UnitsNotANumberAreMillimetres", kNormalized, kNaN, 1.0f, 2.0f, 0.0f, 1.0f, 2.0f},
        DepthCase{"InvertNotANumberIsOff", kNormalized, kMillimetres, 1.0f, 2.0f, kNaN, 0.0f, 1.0f}),
    [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

// The expected values write 25.4f and 304.8f as exact fractions, so the result must be the double
// product of the float constants, not one rounded back to float.
TEST(DepthConversionResultTest, IsTheUnroundedDoubleProduct)
{
    DofEngine engine;
    engine.depthMapType = kDistance;
    engine.depthMapUnits = kFeet;
    EXPECT_EQ(engine.DepthToMillimetres(325.0f), 325.0 * 12.0 * 13316915.0 / 524288.0);

    engine.depthMapType = kNormalized;
    engine.nearDistance = 0.0f;
    engine.farDistance = 325.0f;
    EXPECT_EQ(engine.DepthToMillimetres(1.0f), 325.0 * 9987686.0 / 32768.0);
}

// 1 - 2^-30 is held in double; in float it would be 1, and the distance 2^30.
TEST(DepthConversionResultTest, InvertsInDoublePrecision)
{
    // With near 0 and far 2^30, the inverted depth 1 - 2^-30 times 2^30 is exactly 2^30 - 1.
    DofEngine engine;
    engine.depthMapType = kNormalized;
    engine.depthMapUnits = kMillimetres;
    engine.invertDepthMap = 1.0f;
    engine.nearDistance = 0.0f;
    engine.farDistance = 1073741824.0f;
    EXPECT_EQ(engine.DepthToMillimetres(0x1p-30f), 1073741823.0);
}

TEST(DepthConversionResultTest, CarriesInfinityAndNotANumberThrough)
{
    // Nothing clamps the sample: an infinite depth gives an infinite result and not-a-number stays
    // not-a-number.
    DofEngine engine;
    engine.depthMapType = kNormalized;
    engine.depthMapUnits = kMetres;
    engine.nearDistance = 1.0f;
    engine.farDistance = 2.0f;
    EXPECT_EQ(engine.DepthToMillimetres(std::numeric_limits<float>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(engine.DepthToMillimetres(kNaN)));
}
