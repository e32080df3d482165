/*
 * Prepares the engine for one render request. Prepare runs its private steps in a fixed order, and
 * each step writes per-request fields that later steps and the scatter read. The depth settings
 * are first set to the simple ones (normalized, 1 to 2, mm), so converting the focus position then
 * gives 1 + |focus| millimetres. The advanced road overwrites those settings from its own controls
 * before converting. Any control without a number stops the request with ControlNumber's error.
 */
#include "engine/DofEngine.h"

#include "engine/ControlValue.h"
#include "engine/kernels/KernelTable.h"

#include "sdk/Image.h"

#include <cmath>
#include <limits>
#include <stdexcept>

// Control values are any double, NaN and infinities included; rounding them
// to float and dividing by zero rely on IEEE 754 arithmetic.
static_assert(std::numeric_limits<float>::is_iec559, "IEEE 754 floats are required");
static_assert(std::numeric_limits<double>::is_iec559, "IEEE 754 doubles are required");

namespace {

// 0.01f: the float nearest 0.01, 0.009999999776482582.
constexpr float kPercent = 0.01f;
constexpr double kRadiansPerDegree = 0.017453292519943295;

float ControlFloat(const Input* control, Request* request)
{
    return static_cast<float>(ControlNumber(control, request));
}

// Takes the magnitude before rounding, so for the focus position and the near and far distances
// only their size counts.
float ControlMagnitude(const Input* control, Request* request)
{
    return static_cast<float>(std::fabs(ControlNumber(control, request)));
}

}  // namespace

DofEngine::DofEngine()
    : controlsEnabled(true),
      kernelSizeStep(kKernelSizeStepFloat),
      // Bits 0x7EFFFFFF: the largest float below 2^127, not the float maximum.
      maxDistance(0x1.fffffep126f)
{
}

DofEngine::~DofEngine() = default;

void DofEngine::Prepare(Request* request, Image* source)
{
    // The old table and the accumulators are emptied before anything below can throw, so a failed
    // request leaves neither behind.
    ReleaseKernelTable();
    accumulators.Clear();
    ChooseDepthImage(request, source);
    // Runs before any control is read or source is dereferenced, so a null source throws here
    // rather than at source->Height().
    CheckDepthImageSize(source);
    ReadDepthEnabled(request);
    ReadCameraSettings(request);
    // Must precede the Derive steps, because DepthToMillimetres reads these four fields.
    UseSimpleDepthSettings();
    SizeRowLocks(source->Height());

    const double imageWidth = source->Width();
    // A NaN settings type fails > 0.5f and takes the simple road. With depth or the controls
    // disabled, no road-specific control is read.
    if (depthEnabled && controlsEnabled && settingsType > 0.5f) {
        DeriveAdvancedFocusAndBlur(request, imageWidth);
    } else if (depthEnabled && controlsEnabled) {
        DeriveSimpleFocusAndBlur(request, imageWidth);
    } else {
        DeriveUnblurredFocus();
    }

    MakeAccumulators(source->Width(), source->Height());
    ReadKernelStyle(request, source);
}

void DofEngine::ReadKernelStyle(Request* request, Image* source)
{
    sourceImage = source;
    blurStyle = TruncateTowardZero(ControlNumber(blurStyleInput, request));
    polygonSideCount = TruncateTowardZero(ControlNumber(polygonSideCountInput, request));
    kernelAngle = ControlNumber(kernelAngleInput, request) * kRadiansPerDegree;
    badBokeh = ControlNumber(badBokehInput, request);
}

void DofEngine::ReleaseKernelTable()
{
    for (std::vector<float>& entry : kernelTable) {
        // Swapping with an empty temporary frees each entry's storage, which clear() would keep.
        std::vector<float>().swap(entry);
    }
    KernelTable().swap(kernelTable);
    // The spans are dropped together with the table, so the two are never left with different
    // lengths.
    KernelSpanTable().swap(kernelSpans);
}

void DofEngine::ChooseDepthImage(Request* request, Image* source)
{
    depthImage = LinkImage(depthMapInput, request);
    if (!depthImage) {
        // An empty link makes the source's own channels serve as the depth.
        depthImage = source;
    }
}

void DofEngine::CheckDepthImageSize(const Image* source) const
{
    // When source is not null, depthImage is not null either, because it is the linked image or
    // source itself.
    if (!source) {
        throw std::runtime_error("Input image is missing.");
    }
    if (source->Width() != depthImage->Width() || source->Height() != depthImage->Height()) {
        throw std::runtime_error("Input and depth image dimensions are not the same.");
    }
}

void DofEngine::ReadDepthEnabled(Request* request)
{
    // A missing enable control counts as enabled. A NaN value fails > 0.5 and disables depth.
    depthEnabled = !enableDepthInput || ControlNumber(enableDepthInput, request) > 0.5;
}

void DofEngine::ReadCameraSettings(Request* request)
{
    blurChannel = ControlFloat(blurChannelInput, request);
    invertDepthMap = ControlFloat(invertDepthMapInput, request);
    maxBlurSize = ControlFloat(maxBlurSizeInput, request);
    const double focalLengthValue = ControlNumber(focalLengthInput, request);
    focalLength = static_cast<float>(focalLengthValue);
    focalLengthSquared = static_cast<float>(focalLengthValue * focalLengthValue);
    fStop = ControlFloat(fStopInput, request);
    filmbackWidth = ControlFloat(filmbackWidthInput, request);
    settingsType = ControlFloat(settingsTypeInput, request);
    // The focus position waits here until the depth settings convert it.
    focusDistance = ControlMagnitude(focusPositionInput, request);
}

void DofEngine::UseSimpleDepthSettings()
{
    nearDistance = 1.0f;
    farDistance = 2.0f;
    depthMapType = 1.0f;
    depthMapUnits = 0.0f;
}

// Clamping a negative height to 0 keeps it from converting to a huge size_t. Resizing keeps the
// existing locks for the rows that remain.
void DofEngine::SizeRowLocks(int rows)
{
    // Each new row copies the fill value, and RowLock's copy makes a mutex
    // of its own.
    rowLocks.resize(static_cast<size_t>(rows < 0 ? 0 : rows), RowLock());
}

void DofEngine::DeriveAdvancedFocusAndBlur(Request* request, double imageWidth)
{
    normalize = ControlFloat(normalizeInput, request);
    nearDistance = ControlMagnitude(nearDistanceInput, request);
    farDistance = ControlMagnitude(farDistanceInput, request);
    depthMapType = ControlFloat(depthMapTypeInput, request);
    depthMapUnits = ControlFloat(depthMapUnitsInput, request);

    // focusDistance still holds the focus position's magnitude. Converting it with the advanced
    // map settings gives S, which is kept in double for the denominator.
    const double focus = DepthToMillimetres(focusDistance);
    focusDistance = static_cast<float>(focus);
    const double numerator = imageWidth * focalLengthSquared;
    // Example: width 1920, f = 50 (f² = 2500), S = 5000 mm, filmback 36, N = 2.8. This gives 4 800
    // 000 / (4950 × 36 × 2.8 = 498 960), so maxBlur is about 9.62 pixels.
    const double denominator = (focus - focalLength) * filmbackWidth * fStop;
    maxBlur = static_cast<float>(numerator / denominator);
}

void DofEngine::DeriveSimpleFocusAndBlur(Request* request, double imageWidth)
{
    normalize = ControlFloat(normalizeInput, request);
    // Example: focus 0.25 gives 1.25 mm, or 1.75 mm when inverted. With width 1920 and MaxBlurSize
    // 5, 9600 × 0.01f gives about 96 pixels.
    focusDistance = static_cast<float>(DepthToMillimetres(focusDistance));
    maxBlur = static_cast<float>((imageWidth * maxBlurSize) * kPercent);
}

void DofEngine::DeriveUnblurredFocus()
{
    normalize = 0.0f;
    focusDistance = static_cast<float>(DepthToMillimetres(focusDistance));
    // Without blur, maxBlur is one kernel-size step and normalize is 0. The focus is still
    // converted with the simple depth settings, which nothing here replaces.
    maxBlur = kernelSizeStep;
}

void DofEngine::MakeAccumulators(int imageWidth, int imageHeight)
{
    // The size is set before the channels are added, so both channels are made at this request's
    // width and height.
    accumulators.Resize(imageWidth, imageHeight);
    accumulators.AddRGBAChannel(kColorSumsChannel);
    accumulators.AddFloatChannel(kWeightSumsChannel);
}
