#pragma once

#include "engine/DofEngine.h"
#include "engine/kernels/KernelShapes.h"
#include "resources/ProductInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

class Input;
class Operator;
class Output;

// Every input of the tool, defined once: its ID, display name, kind, limits,
// range end, default, buttons and flags, and the DofEngine field that keeps
// it; the image links with their numbers; the texts of the page "Info". The
// control pages (tool/DofEngineControls.cpp) add them from here, and the
// tests' fixtures and the benchmarks take their IDs and defaults from here.
//
// Control values are doubles; where a limit or a default is the widening of a
// float (1e-7f, 1e-4f, 24.896f) it is written that way, so the host receives
// exactly those bits and not the nearest double to the decimal text.

// Tags the tool sets on its inputs besides those of sdk/Input.h. What they do
// is the host's business; the names say where the tool puts them.
inline constexpr std::uint32_t kMultiButtonFlag = 0x1005000a;    // every multi-button control
// The inputs the change rules handle, and FocusPosition, FilmbackWidth.
inline constexpr std::uint32_t kWatchedControlFlag = 0x1003000a;
inline constexpr std::uint32_t kWholeNumberFlag = 0x1003000c;    // PolygonSideCount, which the engine truncates
inline constexpr std::uint32_t kFocusPositionStyle = 0x10030007; // FocusPosition only
inline constexpr std::uint32_t kInfoTextFirstFlag = 0x10050002;  // every Info text
inline constexpr std::uint32_t kInfoTextSecondFlag = 0x10050000; // every Info text

inline constexpr int kFlagOn = 1;
inline constexpr int kFocusPositionStyleValue = 12;
inline constexpr int kOptionalLinkValue = 0;

inline constexpr char kControlsPage[] = "Controls";
inline constexpr char kInfoPage[] = "Info";

// --- Number controls ---------------------------------------------------------

// What a number control is on the host. The kind also fixes the order of the
// control's tag pairs after its data type (Number) and its control type:
//  - Checkbox: its flags, then its default;
//  - MultiButton: its default, one pair per button in button order, then its
//    flags (buttons before the default where buttonsBeforeDefault is set);
//  - Color: its flags; it has neither default nor limits;
//  - Slider: lower limit, range end, upper limit (each where it has one),
//    default, then its flags.
enum class ControlKind { Checkbox, MultiButton, Color, Slider };

// A number a control may or may not declare.
struct DeclaredNumber {
    bool declared = false;
    double value = 0.0;
};

// A (tag, integer) pair the control carries after its own numbers.
struct ControlFlag {
    std::uint32_t tag = 0;
    int value = 0;
};

// One number control of the page "Controls", built in a constant expression
// from MakeControl and the declarations that follow it.
struct NumberControl {
    const char* id;
    const char* name;
    ControlKind kind;
    Input* DofEngine::*field;  // where the engine keeps the control's Input
    DeclaredNumber lower{};
    DeclaredNumber rangeEnd{};
    DeclaredNumber upper{};
    DeclaredNumber defaultValue{};
    const char* const* buttons = nullptr;
    std::size_t buttonCount = 0;
    bool buttonsBeforeDefault = false;
    ControlFlag flags[2]{};  // a third Flag() is no constant expression
    std::size_t flagCount = 0;

    // The value the control holds on a new operator: its default, or 0 for
    // the colour control, which declares none (the host starts it at 0).
    constexpr double StartValue() const { return defaultValue.declared ? defaultValue.value : 0.0; }

    // The control with one more of its declarations. The controls below
    // write them in the order of their tag pairs, though the kind alone
    // fixes that order.
    constexpr NumberControl Lower(double value) const { return With(&NumberControl::lower, value); }
    constexpr NumberControl RangeEnd(double value) const { return With(&NumberControl::rangeEnd, value); }
    constexpr NumberControl Upper(double value) const { return With(&NumberControl::upper, value); }
    constexpr NumberControl Default(double value) const { return With(&NumberControl::defaultValue, value); }
    template <std::size_t Count>
    constexpr NumberControl Buttons(const char* const (&list)[Count]) const
    {
        NumberControl control = *this;
        control.buttons = list;
        control.buttonCount = Count;
        return control;
    }
    constexpr NumberControl ButtonsBeforeDefault() const
    {
        NumberControl control = *this;
        control.buttonsBeforeDefault = true;
        return control;
    }
    constexpr NumberControl Flag(std::uint32_t tag, int value = kFlagOn) const
    {
        NumberControl control = *this;
        control.flags[control.flagCount++] = ControlFlag{tag, value};
        return control;
    }

private:
    constexpr NumberControl With(DeclaredNumber NumberControl::*number, double value) const
    {
        NumberControl control = *this;
        control.*number = DeclaredNumber{true, value};
        return control;
    }
};

constexpr NumberControl MakeControl(ControlKind kind, const char* id, const char* name, Input* DofEngine::*field)
{
    return NumberControl{id, name, kind, field};
}

// --- Page "Controls" ---------------------------------------------------------

// Row 0, added only when the builder is asked for it; the operator is not.
inline constexpr NumberControl kEnableDepth =
    MakeControl(ControlKind::Checkbox, "EnableDepth", "Enable Depth Processing", &DofEngine::enableDepthInput)
        .Flag(kWatchedControlFlag)
        .Default(0.0);

inline constexpr const char* kBlurChannelButtons[] = {"Z", "Red", "Green", "Blue", "Alpha"};
inline constexpr NumberControl kBlurChannel =
    MakeControl(ControlKind::MultiButton, "BlurChannel", "Depth Channel", &DofEngine::blurChannelInput)
        .Default(0.0)
        .Buttons(kBlurChannelButtons)
        .Flag(kMultiButtonFlag);

inline constexpr const char* kSettingsTypeButtons[] = {"Simple", "Advanced"};
inline constexpr NumberControl kSettingsType =
    MakeControl(ControlKind::MultiButton, "SettingsType", "Settings Type", &DofEngine::settingsTypeInput)
        .Default(0.0)
        .Buttons(kSettingsTypeButtons)
        .Flag(kMultiButtonFlag)
        .Flag(kWatchedControlFlag);

inline constexpr NumberControl kFocusPosition =
    MakeControl(ControlKind::Color, "FocusPosition", "Focus Position", &DofEngine::focusPositionInput)
        .Flag(kFocusPositionStyle, kFocusPositionStyleValue)
        .Flag(kWatchedControlFlag);

inline constexpr NumberControl kMinWeight =
    MakeControl(ControlKind::Slider, "MinWeight", "Minimum Brightness Weight", &DofEngine::minWeightInput)
        .Lower(static_cast<double>(1e-7f))
        .Upper(1.0)
        .Default(1.0);

// The range end lies below the upper limit: the slider spans 0 to 10, a typed
// value may go up to 25.
inline constexpr NumberControl kMaxBlurSize =
    MakeControl(ControlKind::Slider, "MaxBlurSize", "Max Blur Size (% of Image Width)", &DofEngine::maxBlurSizeInput)
        .Lower(0.0)
        .RangeEnd(10.0)
        .Upper(25.0)
        .Default(1.0);

// The camera defaults already satisfy aperture = focal length / f-stop
// (35 / 2 = 17.5), so no coupling is needed before the first change.
inline constexpr NumberControl kFocalLength =
    MakeControl(ControlKind::Slider, "FocalLength", "Focal Length (mm)", &DofEngine::focalLengthInput)
        .Lower(1.0)
        .RangeEnd(250.0)
        .Default(35.0)
        .Flag(kWatchedControlFlag);

inline constexpr NumberControl kFStop =
    MakeControl(ControlKind::Slider, "FStop", "F-Stop", &DofEngine::fStopInput)
        .Lower(1.0)
        .RangeEnd(100.0)
        .Default(2.0)
        .Flag(kWatchedControlFlag);

inline constexpr NumberControl kApertureDiameter =
    MakeControl(ControlKind::Slider, "ApertureDiameter", "Aperture Diameter (mm)", &DofEngine::apertureDiameterInput)
        .Lower(static_cast<double>(1e-4f))
        .RangeEnd(350.0)
        .Default(17.5)
        .Flag(kWatchedControlFlag);

inline constexpr NumberControl kFilmbackWidth =
    MakeControl(ControlKind::Slider, "FilmbackWidth", "Filmback Width (mm)", &DofEngine::filmbackWidthInput)
        .Lower(1.0)
        .RangeEnd(100.0)
        .Default(static_cast<double>(24.896f))
        .Flag(kWatchedControlFlag);

inline constexpr const char* kDepthMapTypeButtons[] = {"Distance", "Normalized"};
inline constexpr NumberControl kDepthMapType =
    MakeControl(ControlKind::MultiButton, "DepthMapType", "Depth Map Type", &DofEngine::depthMapTypeInput)
        .Default(0.0)
        .Buttons(kDepthMapTypeButtons)
        .Flag(kMultiButtonFlag)
        .Flag(kWatchedControlFlag);

inline constexpr const char* kDepthMapUnitsButtons[] = {"mm", "meter", "inch", "feet"};
inline constexpr NumberControl kDepthMapUnits =
    MakeControl(ControlKind::MultiButton, "DepthMapUnits", "Depth Map Units", &DofEngine::depthMapUnitsInput)
        .Default(0.0)
        .Buttons(kDepthMapUnitsButtons)
        .Flag(kMultiButtonFlag);

inline constexpr NumberControl kNearDistance =
    MakeControl(ControlKind::Slider, "NearDistance", "Near Distance (Depth map = 0.0)", &DofEngine::nearDistanceInput)
        .Lower(static_cast<double>(1e-4f))
        .RangeEnd(5000.0)
        .Default(300.0);

inline constexpr NumberControl kFarDistance =
    MakeControl(ControlKind::Slider, "FarDistance", "Far Distance (Depth map = 1.0)", &DofEngine::farDistanceInput)
        .Lower(static_cast<double>(1e-4f))
        .RangeEnd(5000.0)
        .Default(1000.0);

inline constexpr NumberControl kInvertDepthMap =
    MakeControl(ControlKind::Checkbox, "InvertDepthMap", "Invert Depth Map ( Near = 1.0 )",
                &DofEngine::invertDepthMapInput)
        .Default(0.0);

// The builder takes the default as its argument; the operator starts it on.
inline constexpr float kOperatorNormalizeDefault = 1.0f;
inline constexpr NumberControl kNormalize =
    MakeControl(ControlKind::Checkbox, "Normalize", "Apply Normalization", &DofEngine::normalizeInput)
        .Default(static_cast<double>(kOperatorNormalizeDefault));

// One button per blur style, in the order of the style numbers: a button's
// index is the style it chooses.
inline constexpr const char* kBlurStyleButtons[] = {"Disk", "Polygon", "Gaussian", "Airy Disk", "Laplacian"};
static_assert(std::size(kBlurStyleButtons) == kBlurStyleCount,
              "\"BlurStyle\" needs one button per BlurStyleIndex (engine/kernels/KernelShapes.h), in its order");

// The one multi-button control whose buttons come before its default. The
// order of a control's pairs is part of what the host receives, and each
// control keeps the order it was declared with: this one its buttons first,
// the others their default first. The builder takes the default as its
// argument; the operator passes this one, the first button, "Disk".
inline constexpr NumberControl kBlurStyle =
    MakeControl(ControlKind::MultiButton, "BlurStyle", "Blur Style", &DofEngine::blurStyleInput)
        .Buttons(kBlurStyleButtons)
        .ButtonsBeforeDefault()
        .Default(kDiskStyle)
        .Flag(kMultiButtonFlag)
        .Flag(kWatchedControlFlag);

inline constexpr NumberControl kBadBokeh =
    MakeControl(ControlKind::Slider, "BadBokeh", "Bad Bokeh", &DofEngine::badBokehInput)
        .Lower(0.0)
        .RangeEnd(1.0)
        .Default(0.0);

inline constexpr NumberControl kPolygonSideCount =
    MakeControl(ControlKind::Slider, "PolygonSideCount", "Polygon Side Count", &DofEngine::polygonSideCountInput)
        .Lower(3.0)
        .RangeEnd(12.0)
        .Default(6.0)
        .Flag(kWholeNumberFlag);

// Degrees; the engine turns the value into radians.
inline constexpr NumberControl kKernelAngle =
    MakeControl(ControlKind::Slider, "KernelAngle", "Kernel Angle", &DofEngine::kernelAngleInput)
        .Lower(0.0)
        .RangeEnd(90.0)
        .Default(0.0);

// Rows 1 to 15 of the page, in the order DofEngine::AddDepthControls adds
// them; kNormalize takes the builder's default.
inline constexpr const NumberControl* kDepthControls[] = {
    &kBlurChannel, &kSettingsType, &kFocusPosition, &kMinWeight, &kMaxBlurSize,
    &kFocalLength, &kFStop, &kApertureDiameter, &kFilmbackWidth, &kDepthMapType,
    &kDepthMapUnits, &kNearDistance, &kFarDistance, &kInvertDepthMap, &kNormalize,
};

// Rows 16 to 19, in the order DofEngine::AddKernelStyleControls adds them;
// kBlurStyle takes the builder's default.
inline constexpr const NumberControl* kKernelStyleControls[] = {
    &kBlurStyle, &kBadBokeh, &kPolygonSideCount, &kKernelAngle,
};

// Rows 1 to 19 together: every number control the operator adds, in page
// order, for whoever needs them all (the tests' fixtures).
template <std::size_t First, std::size_t Second>
constexpr std::array<const NumberControl*, First + Second> JoinControls(const NumberControl* const (&first)[First],
                                                                        const NumberControl* const (&second)[Second])
{
    std::array<const NumberControl*, First + Second> joined{};
    for (std::size_t i = 0; i < First; ++i) {
        joined[i] = first[i];
    }
    for (std::size_t i = 0; i < Second; ++i) {
        joined[First + i] = second[i];
    }
    return joined;
}
inline constexpr auto kOperatorControls = JoinControls(kDepthControls, kKernelStyleControls);

// --- Image links -------------------------------------------------------------

// An image link's tag pairs: its data type (Image), its number, and the
// optional-link pair where it may stay empty.
struct ImageLink {
    const char* id;
    const char* name;
    int linkNumber;
    bool optional;
};

// Row 20 of the page "Controls", kept in DofEngine::depthMapInput.
inline constexpr ImageLink kDepthMapLink{"DepthMap", "Depth map image", 2, true};
// The operator's own links, after both pages.
inline constexpr ImageLink kInputLink{"Input", "Input image", 1, false};
inline constexpr ImageLink kBlurImageLink{"BlurImage", "Blur image", 3, true};
inline constexpr ImageLink kOutputLink{"Output", "Output image", 1, false};

// tool/DofEngineControls.cpp: adds the link as an input, or as the output.
Input* AddImageLink(Operator* op, const ImageLink& link);
Output* AddImageOutput(Operator* op, const ImageLink& link);

// --- Page "Info" -------------------------------------------------------------

// A fixed text: data type Text, control type TextEdit, the text, then both
// Info flags.
struct InfoText {
    const char* id;
    const char* name;
    const char* text;
};

inline constexpr InfoText kInfoTexts[] = {
    {"CompanyName", "Company name", kCompanyName},
    {"PackageName", "Package name", kPackageName},
    {"PluginName", "Plugin name", kPluginName},
    {"DocUrl", "Documentation URL", kDocUrl},
};

// The page "Info", a member of the operator (tool/DofEngineControls.cpp):
// the four texts above naming the maker, the package, the tool and its
// documentation.
class InfoPage {
public:
    void AddPage(Operator* op);
};
