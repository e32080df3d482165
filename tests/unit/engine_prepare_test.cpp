/*
 * Tests DofEngine's preparation step through EngineFixture's helpers. Preparation reads the
 * controls into the engine's float fields, derives focusDistance and maxBlur in a simple mode or a
 * thin-lens advanced mode, sizes the accumulator channels and one row lock per row to the source
 * image, and empties the kernel table. The tests pin its exact rounding and how it handles depth
 * maps of the wrong size, a missing source, switched-off controls, and not-a-number or infinite
 * settings.
 */
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>

namespace {

// Copies the float's bytes into an integer, so constants can be compared bit for bit without
// reading a float through an integer pointer.
uint32_t BitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Collects the address of each row lock's mutex; the set drops repeats, so its size counts how
// many different mutexes the locks hold.
std::set<boost::mutex*> DistinctMutexes(const std::vector<RowLock>& rowLocks)
{
    std::set<boost::mutex*> mutexes;
    for (const RowLock& rowLock : rowLocks) {
        mutexes.insert(rowLock.mutex.get());
    }
    return mutexes;
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// A default engine has no per-image storage until Prepare creates it. The constants are compared
// by their bits, so even a one-step change in rounding fails.
TEST(DofEngineTest, StartsWithItsConstantsAndNoWorkingStorage)
{
    const DofEngine engine;
    EXPECT_TRUE(engine.controlsEnabled);
    EXPECT_EQ(BitsOf(engine.kernelSizeStep), 0x3C23D70Au);
    EXPECT_EQ(BitsOf(engine.maxDistance), 0x7EFFFFFFu);
    EXPECT_EQ(engine.maxDistance, 1.7014117e38f);
    EXPECT_TRUE(engine.kernelTable.empty());
    EXPECT_TRUE(engine.rowLocks.empty());
    EXPECT_TRUE(engine.accumulators.rgbaChannels.empty());
    EXPECT_TRUE(engine.accumulators.floatChannels.empty());
}

using PrepareTest = EngineFixture;

// After the first Prepare, the test writes the last colour (index 14 of 5 x 3) and the last padded
// float (index 23 of the 8 x 3 pitch) and fills the kernel table. The second Prepare must zero
// both and release the table's memory, not just clear it.
TEST_F(PrepareTest, LeavesZeroedAccumulatorsOneRowLockPerRowAndAnEmptyKernelTable)
{
    Image* source = MakeImage(5, 3);
    Prepare(source);
    engine.kernelTable.assign(4, std::vector<float>(9, 1.0f));
    Color* colours = engine.accumulators.GetRGBAChannel("OutRGBA");
    colours[14] = Color(3.0f, 3.0f);
    engine.accumulators.GetFloatChannel("Norm")[23] = 7.0f;

    Prepare(source);

    EXPECT_TRUE(engine.kernelTable.empty());
    EXPECT_EQ(engine.kernelTable.capacity(), 0u);
    EXPECT_EQ(engine.rowLocks.size(), 3u);
    // With no depth map connected, the source image also serves as the depth image.
    EXPECT_EQ(engine.depthImage, source);
    EXPECT_EQ(engine.sourceImage, source);
    ASSERT_EQ(engine.accumulators.width, 5);
    ASSERT_EQ(engine.accumulators.height, 3);
    ASSERT_EQ(engine.accumulators.pitch, 8);
    EXPECT_EQ(engine.accumulators.rgbaChannels.size(), 1u);
    EXPECT_EQ(engine.accumulators.floatChannels.size(), 1u);
    const Color* sums = engine.accumulators.GetRGBAChannel("OutRGBA");
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(sums[i].r + sums[i].g + sums[i].b + sums[i].a, 0.0f) << "colour " << i;
    }
    const float* weights = engine.accumulators.GetFloatChannel("Norm");
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(weights[i], 0.0f) << "weight " << i;
    }
}

// Simple mode uses |focus| + 1, or 2 - |focus| when invert is above one half: focus 0.25 gives
// 1.25, or 1.75 inverted, and invert 0.5 counts as off.
TEST_F(PrepareTest, SimpleModeFocusesAtOnePlusTheFocusPosition)
{
    const struct {
        double focusPosition;
        double invert;
        float focusDistance;
    } cases[] = {
        {0.25, 0.0, 1.25f},
        {-0.25, 0.0, 1.25f},
        {0.25, 1.0, 1.75f},
        {-0.25, 1.0, 1.75f},
        {0.25, 0.5, 1.25f},
    };
    Image* source = MakeImage(10, 1);
    for (const auto& c : cases) {
        Set(engine.focusPositionInput, c.focusPosition);
        Set(engine.invertDepthMapInput, c.invert);
        Prepare(source);
        EXPECT_EQ(engine.focusDistance, c.focusDistance) << "focus " << c.focusPosition << ", invert " << c.invert;
    }
}

// maxBlur is the width times maxBlurSize percent, using the float 0.01f: 1920 x 5 x 0.01f is 96,
// and a zero width gives 0.
TEST_F(PrepareTest, SimpleModeBlursByAPercentageOfTheImageWidth)
{
    const struct {
        int width;
        double maxBlurSize;
        float maxBlur;
    } cases[] = {
        {1000, 5.0, 50.0f},
        {1920, 5.0, 96.0f},
        {0, 5.0, 0.0f},
        // 1549 x 270775 / 2^14 = 419430475 / 2^14 exactly, which times 0.01
        // is 256 + 3 x 2^-16: halfway between the floats 256 + 2^-15 and
        // 256 + 2^-14, a tie that rounds to the even 256 + 2^-14. The float
        // 0.01f lies 2.2e-8 (relative) below 0.01 and keeps the product below
        // the tie: 256 + 2^-15.
        {1549, 270775.0 / 16384.0, 256.000030517578125f},
    };
    for (const auto& c : cases) {
        Set(engine.maxBlurSizeInput, c.maxBlurSize);
        Prepare(MakeImage(c.width, 1));
        EXPECT_EQ(engine.maxBlur, c.maxBlur) << "width " << c.width;
    }
}

// The advanced inputs are set away from simple mode's fixed depth settings (near 1, far 2, a
// normalised map in millimetres); focal length and f-stop leave maxBlur at 1000 x 5% = 50.
TEST_F(PrepareTest, SimpleModeIgnoresTheAdvancedDepthAndCameraSettings)
{
    Set(engine.depthMapTypeInput, 0.0);
    Set(engine.depthMapUnitsInput, 3.0);
    Set(engine.nearDistanceInput, 300.0);
    Set(engine.farDistanceInput, 1000.0);
    Set(engine.focalLengthInput, 85.0);
    Set(engine.fStopInput, 1.4);
    Set(engine.normalizeInput, 0.0);
    Set(engine.maxBlurSizeInput, 5.0);
    Set(engine.focusPositionInput, 0.25);

    Prepare(MakeImage(1000, 1));

    EXPECT_EQ(engine.nearDistance, 1.0f);
    EXPECT_EQ(engine.farDistance, 2.0f);
    EXPECT_EQ(engine.depthMapType, 1.0f);
    EXPECT_EQ(engine.depthMapUnits, 0.0f);
    EXPECT_EQ(engine.focusDistance, 1.25f);
    EXPECT_EQ(engine.maxBlur, 50.0f);
    EXPECT_EQ(engine.normalize, 0.0f);
}

struct AdvancedCase {
    const char* name;
    double mapType;
    double units;
    double nearDistance;
    double farDistance;
    double focusPosition;
    int width;
    float focusDistance;
    float maxBlur;
};

// Combines the engine fixture with a parameter, so each AdvancedCase runs on a new fixture.
class AdvancedPrepareTest : public EngineFixture, public ::testing::WithParamInterface<AdvancedCase> {};

// The fixture's camera: focal length 50 mm, f/2, filmback 25 mm, so that
// maxBlur = W x 2500 / ((S - 50) x 50).
TEST_P(AdvancedPrepareTest, UsesTheThinLensCircleOfConfusion)
{
    // settingsType 1 selects advanced mode. With W 2000 and focus 1050 mm, maxBlur is 2000 x 2500
    // / (1000 x 50) = 100. Focus 30 gives a negative divisor and -5000, and focus 50 divides by
    // zero, giving infinity. Near, far and focus are taken as absolute values, and focus is
    // converted like a depth: 1.25 m becomes 1250 mm, and 0.5 between 300 and 1000 becomes 650.
    const AdvancedCase& c = GetParam();
    Set(engine.settingsTypeInput, 1.0);
    Set(engine.depthMapTypeInput, c.mapType);
    Set(engine.depthMapUnitsInput, c.units);
    Set(engine.nearDistanceInput, c.nearDistance);
    Set(engine.farDistanceInput, c.farDistance);
    Set(engine.focusPositionInput, c.focusPosition);

    Prepare(MakeImage(c.width, 1));

    EXPECT_EQ(engine.focusDistance, c.focusDistance);
    EXPECT_EQ(engine.maxBlur, c.maxBlur);
    EXPECT_EQ(engine.nearDistance, static_cast<float>(std::fabs(c.nearDistance)));
    EXPECT_EQ(engine.farDistance, static_cast<float>(std::fabs(c.farDistance)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdvancedPrepareTest,
    ::testing::Values(
        AdvancedCase{"DistanceMillimetres", 0.0, 0.0, 0.0, 0.0, 1050.0, 2000, 1050.0f, 100.0f},
        AdvancedCase{"DistanceMetres", 0.0, 1.0, 0.0, 0.0, 1.25, 2400, 1250.0f, 100.0f},
        AdvancedCase{"Normalized", 1.0, 0.0, 300.0, 1000.0, 0.5, 1200, 650.0f, 100.0f},
        AdvancedCase{"NormalizedNegativeNearAndFar", 1.0, 0.0, -300.0, -1000.0, 0.5, 1200, 650.0f, 100.0f},
        AdvancedCase{"NegativeFocusPosition", 0.0, 0.0, 0.0, 0.0, -1050.0, 2000, 1050.0f, 100.0f},
        AdvancedCase{"FocusInsideTheFocalLength", 0.0, 0.0, 0.0, 0.0, 30.0, 2000, 30.0f, -5000.0f},
        AdvancedCase{"FocusAtTheFocalLength", 0.0, 0.0, 0.0, 0.0, 50.0, 2000, 50.0f, kInfinity}),
    [](const ::testing::TestParamInfo<AdvancedCase>& info) { return std::string(info.param.name); });

// Focus position 0.05f = 13421773 x 2^-28 in metres is 13421773000 x 2^-28
// mm, 200 x 2^-28 beyond the 50 mm focal length; as a float it would be
// 50 exactly, and the blur infinite. So maxBlur = 2500 / (200 x 2^-28 x 25
// x 2) = 2^26 for an image 1 pixel wide, while focusDistance keeps the float.
TEST_F(PrepareTest, AdvancedModeDividesByTheUnroundedFocusDistance)
{
    Set(engine.settingsTypeInput, 1.0);
    Set(engine.depthMapUnitsInput, 1.0);
    Set(engine.focusPositionInput, 0.05);
    Prepare(MakeImage(1, 1));
    EXPECT_EQ(engine.focusDistance, 50.0f);
    EXPECT_EQ(engine.maxBlur, 67108864.0f);
}

TEST_F(PrepareTest, AdvancedModeReadsTheDepthSettingsAndNormalize)
{
    Set(engine.settingsTypeInput, 1.0);
    Set(engine.depthMapTypeInput, 1.0);
    Set(engine.depthMapUnitsInput, 2.0);
    Set(engine.normalizeInput, 0.0);
    Prepare(MakeImage(4, 1));
    EXPECT_EQ(engine.depthMapType, 1.0f);
    EXPECT_EQ(engine.depthMapUnits, 2.0f);
    EXPECT_EQ(engine.normalize, 0.0f);
}

// A zero filmback puts zero in the denominator: 2000 x 2500 / 0 is infinity, and with a zero width
// 0 / 0 is not-a-number; Prepare raises no error for either.
TEST_F(PrepareTest, AdvancedModeWithAZeroFilmbackOrImageGivesTheIeeeQuotient)
{
    Set(engine.settingsTypeInput, 1.0);
    Set(engine.focusPositionInput, 1050.0);
    Set(engine.filmbackWidthInput, 0.0);
    Prepare(MakeImage(2000, 1));
    EXPECT_EQ(engine.maxBlur, kInfinity);

    Prepare(MakeImage(0, 1));
    EXPECT_TRUE(std::isnan(engine.maxBlur));
}

// 16777217 is 2^24 + 1, which a float cannot hold; its square in double,
// 2^48 + 2^25 + 1, rounds to the float 2^48 + 2^25, while the square of the
// rounded float would be 2^48.
TEST_F(PrepareTest, SquaresTheFocalLengthBeforeRoundingItToFloat)
{
    // focalLength is stored as a float, 16777216 after the tie rounds to even, but the square is
    // taken from the double input first.
    Set(engine.focalLengthInput, 16777217.0);
    Prepare(MakeImage(1, 1));
    EXPECT_EQ(engine.focalLength, 16777216.0f);
    EXPECT_EQ(engine.focalLengthSquared, 0x1.000002p48f);
}

TEST_F(PrepareTest, ReadsTheRequestValuesIntoFloats)
{
    Set(engine.blurChannelInput, 4.0);
    Set(engine.invertDepthMapInput, 1.0);
    Set(engine.maxBlurSizeInput, 0.1);
    Set(engine.fStopInput, 5.6);
    Set(engine.filmbackWidthInput, 36.0);
    Prepare(MakeImage(1, 1));
    EXPECT_EQ(engine.blurChannel, 4.0f);
    EXPECT_EQ(engine.invertDepthMap, 1.0f);
    EXPECT_EQ(engine.maxBlurSize, 0.1f);
    EXPECT_EQ(engine.fStop, 5.6f);
    EXPECT_EQ(engine.filmbackWidth, 36.0f);
}

// Each depth map differs from the 4 x 3 source in height, width or both. The refusal still empties
// the kernel table and accumulators and has already recorded the depth map. focusDistance keeps
// 1.25 from the first Prepare, so the 0.75 was never read, and the row locks keep the source's 3
// rows.
TEST_F(PrepareTest, ADepthMapOfAnotherSizeIsRefusedBeforeAnyControlIsRead)
{
    Image* source = MakeImage(4, 3);
    Set(engine.focusPositionInput, 0.25);
    Prepare(source);
    const std::vector<Image*> depthMaps = {MakeImage(4, 4), MakeImage(5, 3), MakeImage(3, 2)};
    for (Image* depthMap : depthMaps) {
        engine.kernelTable.assign(2, std::vector<float>(1, 1.0f));
        Set(engine.focusPositionInput, 0.75);
        ConnectDepthMap(depthMap);

        EXPECT_EQ(PrepareError(source), "Input and depth image dimensions are not the same.");

        EXPECT_TRUE(engine.kernelTable.empty());
        EXPECT_TRUE(engine.accumulators.rgbaChannels.empty());
        EXPECT_TRUE(engine.accumulators.floatChannels.empty());
        EXPECT_EQ(engine.depthImage, depthMap);
        EXPECT_EQ(engine.focusDistance, 1.25f);
        EXPECT_EQ(engine.rowLocks.size(), 3u);
    }
}

// A depth map of the source's size becomes depthImage, while the source stays sourceImage.
TEST_F(PrepareTest, TakesTheDepthFromADepthMapOfTheSameSize)
{
    Image* source = MakeImage(4, 3);
    Image* depthMap = MakeImage(4, 3);
    ConnectDepthMap(depthMap);
    Prepare(source);
    EXPECT_EQ(engine.depthImage, depthMap);
    EXPECT_EQ(engine.sourceImage, source);
}

TEST_F(PrepareTest, AMissingSourceImageIsAnErrorNotACrash)
{
    // Checked with and without a depth map connected; no accumulator channel is made in either
    // case.
    EXPECT_EQ(PrepareError(nullptr), "Input image is missing.");
    ConnectDepthMap(MakeImage(4, 3));
    EXPECT_EQ(PrepareError(nullptr), "Input image is missing.");
    EXPECT_TRUE(engine.accumulators.rgbaChannels.empty());
}

// Each empty size still gets one row lock per row and non-null channels. maxBlur stays at or below
// 1 (0 for width 0, about 0.15 for width 3), and the negated check also accepts not-a-number.
TEST_F(PrepareTest, AnEmptySourceImageGivesEmptyButUsableAccumulators)
{
    const struct {
        int width;
        int height;
    } sizes[] = {{0, 0}, {0, 3}, {3, 0}};
    Set(engine.maxBlurSizeInput, 5.0);
    for (const auto& size : sizes) {
        Prepare(MakeImage(size.width, size.height));
        EXPECT_EQ(engine.rowLocks.size(), static_cast<size_t>(size.height));
        EXPECT_NE(engine.accumulators.GetRGBAChannel("OutRGBA"), nullptr);
        EXPECT_NE(engine.accumulators.GetFloatChannel("Norm"), nullptr);
        EXPECT_FALSE(engine.maxBlur > 1.0f);
    }
}

// With the enable-depth control at 0, depthEnabled is false, normalize is 0 and maxBlur takes
// kernelSizeStep's bit pattern. The focus follows the simple formula although settingsType asks
// for advanced mode. Turning the control on in simple mode restores normalize 1 and the 1000 x 5%
// blur of 50.
TEST_F(PrepareTest, TheMasterSwitchOffLeavesTheRequestUnblurred)
{
    AddEnableDepth(0.0);
    Set(engine.settingsTypeInput, 1.0);
    Set(engine.focusPositionInput, 0.25);
    Set(engine.maxBlurSizeInput, 5.0);
    Prepare(MakeImage(1000, 1));
    EXPECT_FALSE(engine.depthEnabled);
    EXPECT_EQ(engine.normalize, 0.0f);
    EXPECT_EQ(BitsOf(engine.maxBlur), 0x3C23D70Au);
    EXPECT_EQ(engine.focusDistance, 1.25f);

    Set(engine.enableDepthInput, 1.0);
    Set(engine.settingsTypeInput, 0.0);
    Prepare(MakeImage(1000, 1));
    EXPECT_TRUE(engine.depthEnabled);
    EXPECT_EQ(engine.normalize, 1.0f);
    EXPECT_EQ(engine.maxBlur, 50.0f);
}

// Both switches are on only above one half.
TEST_F(PrepareTest, OneHalfIsSimpleModeAndTheMasterSwitchOff)
{
    Set(engine.settingsTypeInput, 0.5);
    Set(engine.focusPositionInput, 0.25);
    Set(engine.maxBlurSizeInput, 5.0);
    Prepare(MakeImage(1000, 1));
    EXPECT_EQ(engine.focusDistance, 1.25f);
    EXPECT_EQ(engine.maxBlur, 50.0f);

    AddEnableDepth(0.5);
    Prepare(MakeImage(1000, 1));
    EXPECT_FALSE(engine.depthEnabled);
    EXPECT_EQ(BitsOf(engine.maxBlur), 0x3C23D70Au);
}

// Unlike the master switch, this leaves depthEnabled true, but normalize and maxBlur get the same
// values as with the switch off.
TEST_F(PrepareTest, DisabledControlsLeaveTheRequestUnblurred)
{
    engine.controlsEnabled = false;
    Set(engine.maxBlurSizeInput, 5.0);
    Prepare(MakeImage(1000, 1));
    EXPECT_TRUE(engine.depthEnabled);
    EXPECT_EQ(engine.normalize, 0.0f);
    EXPECT_EQ(BitsOf(engine.maxBlur), 0x3C23D70Au);
}

// Not-a-number fails every greater-than test, so settingsType counts as simple and invert as off;
// as a focus or blur size it carries through to not-a-number results.
TEST_F(PrepareTest, NotANumberSettingsTakeTheFalseSideOfEveryTest)
{
    Set(engine.settingsTypeInput, kNaN);
    Set(engine.invertDepthMapInput, kNaN);
    Set(engine.focusPositionInput, 0.25);
    Set(engine.maxBlurSizeInput, 5.0);
    Prepare(MakeImage(1000, 1));
    EXPECT_EQ(engine.focusDistance, 1.25f);
    EXPECT_EQ(engine.maxBlur, 50.0f);

    Set(engine.focusPositionInput, kNaN);
    Set(engine.maxBlurSizeInput, kNaN);
    Prepare(MakeImage(1000, 1));
    EXPECT_TRUE(std::isnan(engine.focusDistance));
    EXPECT_TRUE(std::isnan(engine.maxBlur));
}

// 1e300 has no float, so maxBlurSize rounds to infinity; a focus of minus infinity gives plus
// infinity through |focus| + 1.
TEST_F(PrepareTest, InfiniteAndHugeSettingsRoundToInfiniteFloats)
{
    Set(engine.maxBlurSizeInput, 1e300);
    Set(engine.focusPositionInput, -std::numeric_limits<double>::infinity());
    Prepare(MakeImage(10, 1));
    EXPECT_EQ(engine.maxBlurSize, kInfinity);
    EXPECT_EQ(engine.maxBlur, kInfinity);
    EXPECT_EQ(engine.focusDistance, kInfinity);
}

// Style and side count are truncated toward zero (1.9 to 1, 7.5 to 7), the angle is turned from
// 180 degrees into pi radians, and badBokeh is kept as given.
TEST_F(PrepareTest, ReadsTheKernelStyleLast)
{
    Set(engine.blurStyleInput, 1.9);
    Set(engine.polygonSideCountInput, 7.5);
    Set(engine.kernelAngleInput, 180.0);
    Set(engine.badBokehInput, 0.25);
    Image* source = MakeImage(2, 2);
    Prepare(source);
    EXPECT_EQ(engine.sourceImage, source);
    EXPECT_EQ(engine.blurStyle, 1);
    EXPECT_EQ(engine.polygonSideCount, 7);
    EXPECT_DOUBLE_EQ(engine.kernelAngle, 3.141592653589793);
    EXPECT_EQ(engine.badBokeh, 0.25);
}

TEST_F(PrepareTest, KernelStyleCountsOutsideTheIntRangeSaturate)
{
    // The counts follow TruncateTowardZero's cases: not-a-number gives 0, and infinities and
    // -1e300 clamp to INT_MAX or INT_MIN.
    Set(engine.blurStyleInput, kNaN);
    Set(engine.polygonSideCountInput, std::numeric_limits<double>::infinity());
    Prepare(MakeImage(2, 2));
    EXPECT_EQ(engine.blurStyle, 0);
    EXPECT_EQ(engine.polygonSideCount, INT_MAX);

    Set(engine.blurStyleInput, -1e300);
    Set(engine.polygonSideCountInput, -std::numeric_limits<double>::infinity());
    Prepare(MakeImage(2, 2));
    EXPECT_EQ(engine.blurStyle, INT_MIN);
    EXPECT_EQ(engine.polygonSideCount, INT_MIN);
}

// Each row lock owns its own mutex. A Prepare at the same height keeps row 0's mutex, shrinking to
// 720 rows keeps row 719's mutex, and growing back gives 1080 distinct mutexes again.
TEST_F(PrepareTest, RowLocksFollowTheImageHeightEachWithAMutexOfItsOwn)
{
    Prepare(MakeImage(1, 1080));
    ASSERT_EQ(engine.rowLocks.size(), 1080u);
    EXPECT_EQ(DistinctMutexes(engine.rowLocks).size(), 1080u);
    boost::mutex* const firstRow = engine.rowLocks[0].mutex.get();
    boost::mutex* const lastKeptRow = engine.rowLocks[719].mutex.get();

    Prepare(MakeImage(1, 1080));
    EXPECT_EQ(engine.rowLocks[0].mutex.get(), firstRow) << "the same height keeps its row locks";

    Prepare(MakeImage(1, 720));
    ASSERT_EQ(engine.rowLocks.size(), 720u);
    EXPECT_EQ(DistinctMutexes(engine.rowLocks).size(), 720u);
    EXPECT_EQ(engine.rowLocks[719].mutex.get(), lastKeptRow);

    Prepare(MakeImage(1, 1080));
    ASSERT_EQ(engine.rowLocks.size(), 1080u);
    EXPECT_EQ(DistinctMutexes(engine.rowLocks).size(), 1080u);
}
