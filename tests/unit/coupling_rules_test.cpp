// The change rules of the engine: camera coupling, settings mode, blur style
// and the depth switch, with every show, hide and set call counted and in
// order.

#include "RecordingInputs.h"
#include "ToolTagPairs.h"

#include "sdk/Object.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
// Edge inputs for the rules: NaN and infinity as values, and as expected results of the divisions.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// --- Camera coupling ---------------------------------------------------------

struct CouplingCase {
    // One coupling: which field changes, its new value, the other operand held beforehand, and the
    // id of the control the rule must set.
    const char* name;
    Input* DofEngine::*changed;
    double newValue;
    Input* DofEngine::*other;
    double otherValue;
    const char* target;
    // Bit-exact result. The aperture is focal length / f-stop, and the f-stop is focal length /
    // aperture, with the focal length read as a float. For example 35.1 becomes
    // 35.099998474121094, and / 2 gives 17.549999237060547. For 3 / 0.1 the result is exactly 30.0
    // only because the f-stop stays a double; 0.1f would give about 29.9999996.
    double expected;
};

class CameraCoupling : public ::testing::TestWithParam<CouplingCase> {};

// The DepthSwitch tests pass true to get a switch; false here builds the controls without one.
TEST_P(CameraCoupling, SetsTheDependentControlOnceAtTheNotificationsTime)
{
    const CouplingCase& c = GetParam();
    RecordingControls controls(false);
    controls[c.other]->Hold(c.otherValue);
    const double focalLengthBefore = controls[&DofEngine::focalLengthInput]->Value();

    // Notifies at time 12.5, and the single set must carry that same time.
    controls.Notify(c.changed, c.newValue, 12.5);

    // The shows journal also records set calls, as "set <id>". Exactly one call is allowed, on the
    // target only.
    EXPECT_EQ(controls.journal.shows, (Calls{std::string("set ") + c.target}));
    ASSERT_EQ(controls.journal.sets.size(), 1u);
    // Compares bits, so a result off in its last bit fails, and both values are printed.
    EXPECT_EQ(BitsOf(controls.journal.sets[0].value), BitsOf(c.expected))
        << controls.journal.sets[0].value << " against " << c.expected;
    EXPECT_EQ(controls.journal.sets[0].time, 12.5);
    EXPECT_EQ(controls[&DofEngine::focalLengthInput]->Value(), focalLengthBefore) << "the rules never set it";
    EXPECT_EQ(controls[c.other]->Value(), c.otherValue);
}

// The focal length always enters as a float: 35.1f is 35.099998474121094.
INSTANTIATE_TEST_SUITE_P(Cases, CameraCoupling,
    ::testing::Values(
        CouplingCase{"FocalLength50WithFStop2", &DofEngine::focalLengthInput, 50.0, &DofEngine::fStopInput, 2.0,
            "ApertureDiameter", 25.0},
        CouplingCase{"Aperture10WithFocalLength35", &DofEngine::apertureDiameterInput, 10.0,
            &DofEngine::focalLengthInput, 35.0, "FStop", 3.5},
        CouplingCase{"FStop4WithFocalLength50", &DofEngine::fStopInput, 4.0, &DofEngine::focalLengthInput, 50.0,
            "ApertureDiameter", 12.5},
        CouplingCase{"NewFocalLengthRoundedToFloat", &DofEngine::focalLengthInput, 35.1, &DofEngine::fStopInput, 2.0,
            "ApertureDiameter", 17.549999237060547},
        CouplingCase{"ReadFocalLengthRoundedToFloat", &DofEngine::fStopInput, 4.0, &DofEngine::focalLengthInput,
            35.1, "ApertureDiameter", 8.774999618530273},
        CouplingCase{"ApertureAgainstReadFocalLengthRoundedToFloat", &DofEngine::apertureDiameterInput, 20.0,
            &DofEngine::focalLengthInput, 35.1, "FStop", 1.7549999237060547},
        CouplingCase{"FStopNotRoundedToFloat", &DofEngine::focalLengthInput, 3.0, &DofEngine::fStopInput, 0.1,
            "ApertureDiameter", 30.0}),
    [](const ::testing::TestParamInfo<CouplingCase>& info) { return std::string(info.param.name); });

// The f-stop's reference count is unchanged after the coupling, so the rule recycled what it read.
// The live count is unchanged too, because the new aperture replaced the old one.
TEST(CameraCouplingValues, GivesBackTheValueItReadAndKeepsNoNumberAlive)
{
    RecordingControls controls(false);
    Parameter* fStop = controls[&DofEngine::fStopInput]->GetSource(0.0);
    const int referencesBefore = fStop->References();
    const long liveBefore = Object::LiveCount();

    controls.Notify(&DofEngine::focalLengthInput, 50.0);

    EXPECT_EQ(fStop->References(), referencesBefore);
    EXPECT_EQ(Object::LiveCount(), liveBefore) << "the old aperture went, the new one stayed";
    fStop->Recycle();
}

// failSetValue makes SetValue throw. The exception leaves Notify, yet the value read is still
// given back, and the aperture keeps its 17.5.
TEST(CameraCouplingValues, GivesBackTheValueItReadWhenTheSetValueCallThrows)
{
    RecordingControls controls(false);
    controls[&DofEngine::apertureDiameterInput]->failSetValue = true;
    Parameter* fStop = controls[&DofEngine::fStopInput]->GetSource(0.0);
    const int referencesBefore = fStop->References();
    const long liveBefore = Object::LiveCount();

    EXPECT_THROW(controls.Notify(&DofEngine::focalLengthInput, 50.0), std::runtime_error);

    EXPECT_EQ(fStop->References(), referencesBefore);
    EXPECT_EQ(Object::LiveCount(), liveBefore);
    EXPECT_EQ(controls[&DofEngine::apertureDiameterInput]->Value(), 17.5);
    fStop->Recycle();
}

// A missing operand, a Text operand, or a Text notification value all produce no set. The held
// Text ends with exactly two references, so the rule returned its own.
TEST(CameraCouplingValues, AnOperandThatIsNoNumberSetsNothing)
{
    RecordingControls controls(false);

    controls[&DofEngine::fStopInput]->Hold(nullptr);
    controls.Notify(&DofEngine::focalLengthInput, 50.0);

    Text* text = new Text("2");
    controls[&DofEngine::focalLengthInput]->Hold(text);
    controls.Notify(&DofEngine::fStopInput, 4.0);
    controls.Notify(&DofEngine::apertureDiameterInput, 10.0);
    EXPECT_EQ(text->References(), 2) << "the input's and ours: the rule gave its own back";
    text->Recycle();

    Text notification("50");
    controls.Notify(controls.engine.focalLengthInput, &notification);

    EXPECT_TRUE(controls.journal.shows.empty());
    EXPECT_EQ(controls[&DofEngine::apertureDiameterInput]->Value(), 17.5);
}

// A NaN focal length gives a NaN aperture. An aperture of 0 gives an f-stop of 35 / 0 = infinity.
// A held 1e300 overflows to infinity as a float, and / 2 stays infinite.
TEST(CameraCouplingValues, NonFiniteValuesPassThroughTheDivision)
{
    RecordingControls controls(false);
    controls.Notify(&DofEngine::focalLengthInput, kNaN);
    controls.Notify(&DofEngine::apertureDiameterInput, 0.0);
    controls[&DofEngine::focalLengthInput]->Hold(1e300);  // beyond the float range: an infinite focal length
    controls.Notify(&DofEngine::fStopInput, 2.0);

    ASSERT_EQ(controls.journal.sets.size(), 3u);
    EXPECT_TRUE(std::isnan(controls.journal.sets[0].value));
    EXPECT_EQ(controls.journal.sets[1].value, kInfinity);  // 35 / 0
    EXPECT_EQ(controls.journal.sets[2].value, kInfinity);
}

// --- Settings mode -----------------------------------------------------------

const Calls kSimpleCalls = {"show MaxBlurSize", "show InvertDepthMap", "hide FocalLength", "hide ApertureDiameter",
    "hide FStop", "hide FilmbackWidth", "hide DepthMapType", "hide DepthMapUnits", "hide NearDistance",
    "hide FarDistance"};

// Mirrors kSimpleCalls call for call, in the same order, with show and hide swapped.
const Calls kAdvancedCalls = {"hide MaxBlurSize", "hide InvertDepthMap", "show FocalLength", "show ApertureDiameter",
    "show FStop", "show FilmbackWidth", "show DepthMapType", "show DepthMapUnits", "show NearDistance",
    "show FarDistance"};

// Takes first by value and returns it with second appended.
Calls Then(Calls first, const Calls& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct SettingsCase {
    const char* name;
    Input* DofEngine::*changed;
    double settingsType;
    double depthMapType;
    Calls calls;
    bool advanced;
    bool normalized;  // starts true, so a Simple case shows it is left alone
};

class SettingsMode : public ::testing::TestWithParam<SettingsCase> {};

// advancedSettings starts opposite to the expected mode so that the flag visibly changes. The
// cases show that 0.5 and NaN count as Simple while 0.51 counts as Advanced, and that a depth map
// type of 0.5 counts as Distance. In Advanced, three calls follow the ten, chosen by that type. In
// Simple the normalized flag is left alone, even with a type of 0.
TEST_P(SettingsMode, ShowsTheControlsOfTheModeReadBackFromTheInputs)
{
    const SettingsCase& c = GetParam();
    RecordingControls controls(false);
    controls.engine.advancedSettings = !c.advanced;
    controls.engine.normalizedDepthMap = true;
    controls[&DofEngine::settingsTypeInput]->Hold(c.settingsType);
    controls[&DofEngine::depthMapTypeInput]->Hold(c.depthMapType);

    // The notified value is not what counts: the inputs are read back.
    controls.Notify(c.changed, 1.0 - c.settingsType);

    EXPECT_EQ(controls.journal.shows, c.calls);
    EXPECT_EQ(controls.engine.advancedSettings, c.advanced);
    EXPECT_EQ(controls.engine.normalizedDepthMap, c.normalized);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsMode,
    ::testing::Values(
        SettingsCase{"Simple", &DofEngine::settingsTypeInput, 0.0, 0.0, kSimpleCalls, false, true},
        SettingsCase{"HalfIsSimple", &DofEngine::settingsTypeInput, 0.5, 1.0, kSimpleCalls, false, true},
        SettingsCase{"NaNIsSimple", &DofEngine::settingsTypeInput, kNaN, 1.0, kSimpleCalls, false, true},
        SettingsCase{"DepthMapTypeChangedInSimple", &DofEngine::depthMapTypeInput, 0.0, 0.0, kSimpleCalls, false,
            true},
        SettingsCase{"AdvancedDistance", &DofEngine::settingsTypeInput, 1.0, 0.0,
            Then(kAdvancedCalls, {"hide InvertDepthMap", "hide NearDistance", "hide FarDistance"}), true, false},
        SettingsCase{"AdvancedNormalized", &DofEngine::depthMapTypeInput, 1.0, 1.0,
            Then(kAdvancedCalls, {"show InvertDepthMap", "show NearDistance", "show FarDistance"}), true, true},
        SettingsCase{"AdvancedHalfIsDistance", &DofEngine::settingsTypeInput, 0.51, 0.5,
            Then(kAdvancedCalls, {"hide InvertDepthMap", "hide NearDistance", "hide FarDistance"}), true, false}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// While the controls are switched off, the settings rule makes no call and leaves the stored mode
// false.
TEST(SettingsModeRule, DoesNothingWhileTheControlsAreSwitchedOff)
{
    RecordingControls controls(false);
    controls.engine.controlsEnabled = false;
    controls[&DofEngine::settingsTypeInput]->Hold(1.0);
    controls.Notify(&DofEngine::settingsTypeInput, 1.0);
    EXPECT_TRUE(controls.journal.shows.empty());
    EXPECT_FALSE(controls.engine.advancedSettings);
}

// A settings type that holds no number stops the rule before any call.
TEST(SettingsModeRule, ASettingsTypeWithoutANumberChangesNothing)
{
    RecordingControls controls(false);
    controls[&DofEngine::settingsTypeInput]->Hold(nullptr);
    controls.Notify(&DofEngine::settingsTypeInput, 1.0);
    EXPECT_TRUE(controls.journal.shows.empty());
}

// With no number for the depth map type, only the ten Advanced calls run, without the trailing
// three, and the earlier normalized flag is kept.
TEST(SettingsModeRule, ADepthMapTypeWithoutANumberKeepsTheLastNormalizedFlag)
{
    RecordingControls controls(false);
    controls.engine.normalizedDepthMap = true;
    controls[&DofEngine::settingsTypeInput]->Hold(1.0);
    controls[&DofEngine::depthMapTypeInput]->Hold(nullptr);
    controls.Notify(&DofEngine::settingsTypeInput, 1.0);
    EXPECT_EQ(controls.journal.shows, kAdvancedCalls);
    EXPECT_TRUE(controls.engine.normalizedDepthMap);
}

// --- Blur style --------------------------------------------------------------

struct StyleCase {
    const char* name;
    double value;
    int style;
    Calls calls;
};

// Disk shows only BadBokeh, Polygon shows all three controls, and every other style, including
// out-of-range ones, hides all three.
const Calls kDiskCalls = {"show BadBokeh", "hide KernelAngle", "hide PolygonSideCount"};
const Calls kPolygonCalls = {"show BadBokeh", "show KernelAngle", "show PolygonSideCount"};
const Calls kNoStyleControls = {"hide BadBokeh", "hide KernelAngle", "hide PolygonSideCount"};

class BlurStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(BlurStyle, StoresTheTruncatedStyleAndMakesThreeCalls)
{
    const StyleCase& c = GetParam();
    RecordingControls controls(false);
    controls.engine.blurStyle = 77;
    controls.Notify(&DofEngine::blurStyleInput, c.value);
    EXPECT_EQ(controls.engine.blurStyle, c.style);
    EXPECT_EQ(controls.journal.shows, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlurStyle,
    ::testing::Values(StyleCase{"Disk", 0.0, 0, kDiskCalls}, StyleCase{"Polygon", 1.0, 1, kPolygonCalls},
        StyleCase{"AlmostGaussianIsPolygon", 1.9, 1, kPolygonCalls},
        StyleCase{"Gaussian", 2.0, 2, kNoStyleControls}, StyleCase{"AiryDisk", 3.0, 3, kNoStyleControls},
        StyleCase{"Laplacian", 4.0, 4, kNoStyleControls},
        StyleCase{"SmallNegativeTruncatesToDisk", -0.9, 0, kDiskCalls},
        StyleCase{"Negative", -1.0, -1, kNoStyleControls}, StyleCase{"NaNCountsAsZero", kNaN, 0, kDiskCalls},
        StyleCase{"HugeSaturates", 1e300, INT_MAX, kNoStyleControls},
        StyleCase{"MinusInfinitySaturates", -kInfinity, INT_MIN, kNoStyleControls}),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

// While switched off, the style is still stored, but all three of its controls are hidden
// regardless of the style.
TEST(BlurStyleRule, StoresTheStyleButHidesItsControlsWhileSwitchedOff)
{
    RecordingControls controls(false);
    controls.engine.controlsEnabled = false;
    controls.Notify(&DofEngine::blurStyleInput, 1.0);
    EXPECT_EQ(controls.engine.blurStyle, 1);
    EXPECT_EQ(controls.journal.shows, kNoStyleControls);
}

// A Text value neither stores a style nor makes a call; the earlier style of 2 stays.
TEST(BlurStyleRule, AValueThatIsNoNumberChangesNothing)
{
    RecordingControls controls(false);
    controls.engine.blurStyle = 2;
    Text notification("1");
    controls.Notify(controls.engine.blurStyleInput, &notification);
    EXPECT_EQ(controls.engine.blurStyle, 2);
    EXPECT_TRUE(controls.journal.shows.empty());
}

// --- Inputs no rule names ----------------------------------------------------

TEST(ChangeRules, OtherInputsNullInputsAndNullValuesDoNothing)
{
    RecordingControls controls(false);
    RecordingInput stranger("Stranger", &controls.journal);
    AutoNumber value(3.0);

    for (Input* DofEngine::*field : {&DofEngine::focusPositionInput, &DofEngine::filmbackWidthInput,
             &DofEngine::minWeightInput, &DofEngine::normalizeInput, &DofEngine::depthMapUnitsInput,
             &DofEngine::badBokehInput, &DofEngine::kernelAngleInput, &DofEngine::polygonSideCountInput}) {
        controls.Notify(controls.engine.*field, value);
    }
    controls.Notify(&stranger, value);
    controls.Notify(nullptr, value);
    controls.Notify(controls.engine.focalLengthInput, nullptr);
    controls.Notify(controls.engine.settingsTypeInput, nullptr);
    controls.Notify(controls.engine.blurStyleInput, nullptr);

    EXPECT_TRUE(controls.journal.shows.empty());
    EXPECT_EQ(controls.engine.blurStyle, 0);
}

// --- The depth switch --------------------------------------------------------

TEST(DepthSwitch, OffHidesEighteenControlsAndStopsTheSettingsRule)
{
    RecordingControls controls(true);
    controls.Notify(&DofEngine::enableDepthInput, 0.0);

    EXPECT_EQ(controls.journal.shows,
        (Calls{"hide BlurStyle", "hide BadBokeh", "hide KernelAngle", "hide PolygonSideCount", "hide SettingsType",
            "hide FocusPosition", "hide MinWeight", "hide Normalize", "hide MaxBlurSize", "hide FocalLength",
            "hide ApertureDiameter", "hide FStop", "hide FilmbackWidth", "hide DepthMapType", "hide DepthMapUnits",
            "hide NearDistance", "hide FarDistance", "hide InvertDepthMap"}));
    EXPECT_FALSE(controls.engine.controlsEnabled);

    controls.journal.shows.clear();
    controls[&DofEngine::settingsTypeInput]->Hold(1.0);
    controls.Notify(&DofEngine::settingsTypeInput, 1.0);
    EXPECT_TRUE(controls.journal.shows.empty());
}

// 0.75 counts as on. The stored flags drive the result: Advanced shows the camera controls and
// hides MaxBlurSize, Distance hides Near, Far and Invert, and Polygon shows all three style
// controls, even though the settings input holds Simple.
TEST(DepthSwitch, OnShowsWhatTheStoredModeAndStyleAskFor)
{
    RecordingControls controls(true);
    controls.engine.controlsEnabled = false;
    controls.engine.advancedSettings = true;
    controls.engine.normalizedDepthMap = false;
    controls.engine.blurStyle = 1;
    // The stored flags count, not the values the inputs hold.
    controls[&DofEngine::settingsTypeInput]->Hold(0.0);

    controls.Notify(&DofEngine::enableDepthInput, 0.75);

    EXPECT_EQ(controls.journal.shows,
        (Calls{"show BlurStyle", "show BadBokeh", "show KernelAngle", "show PolygonSideCount", "show SettingsType",
            "show FocusPosition", "show MinWeight", "show Normalize", "hide MaxBlurSize", "show FocalLength",
            "show ApertureDiameter", "show FStop", "show FilmbackWidth", "show DepthMapType", "show DepthMapUnits",
            "hide NearDistance", "hide FarDistance", "hide InvertDepthMap"}));
    EXPECT_TRUE(controls.engine.controlsEnabled);
}

// Calls ShowDepthControls directly. Simple mode with a Disk shows MaxBlurSize, InvertDepthMap and
// BadBokeh, and hides the camera controls, KernelAngle and PolygonSideCount.
TEST(DepthSwitch, SimpleModeWithADiskShowsTheSimpleControls)
{
    RecordingControls controls(true);
    controls.engine.advancedSettings = false;
    controls.engine.normalizedDepthMap = true;
    controls.engine.blurStyle = 0;
    controls.engine.ShowDepthControls(true);
    EXPECT_EQ(controls.journal.shows,
        (Calls{"show BlurStyle", "show BadBokeh", "hide KernelAngle", "hide PolygonSideCount", "show SettingsType",
            "show FocusPosition", "show MinWeight", "show Normalize", "show MaxBlurSize", "hide FocalLength",
            "hide ApertureDiameter", "hide FStop", "hide FilmbackWidth", "hide DepthMapType", "hide DepthMapUnits",
            "hide NearDistance", "hide FarDistance", "show InvertDepthMap"}));
}

// Both 0.5 and NaN count as off: each clears controlsEnabled and makes all eighteen hide calls.
TEST(DepthSwitch, OneHalfAndNaNCountAsOff)
{
    for (const double value : {0.5, kNaN}) {
        RecordingControls controls(true);
        controls.Notify(&DofEngine::enableDepthInput, value);
        EXPECT_FALSE(controls.engine.controlsEnabled) << value;
        EXPECT_EQ(controls.journal.shows.size(), 18u) << value;
    }
}

}  // namespace
