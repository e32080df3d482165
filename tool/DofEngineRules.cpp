#include "engine/ControlValue.h"
#include "engine/DofEngine.h"
#include "engine/kernels/KernelShapes.h"
#include "sdk/Input.h"
#include "sdk/Object.h"
#include "sdk/Recycled.h"

#include <optional>

// What a changed control does to the others: the camera coupling, the
// settings mode, the blur style and the "EnableDepth" switch. The rules run
// only for the changes PellumbraOperator::NotifyChanged hands on; each value
// a rule reads from an input is given back once the rule is done with it.

namespace {

// Shows (true) or hides (false) an input's control.
void ShowControl(Input* input, bool shown)
{
    input->SetAttrs(kAttrShown, shown ? 1 : 0, 0);
}

// --- Camera coupling ---------------------------------------------------------

// The focal length enters every quotient rounded to float, whichever side it
// comes from: the engine keeps it as a float, and the coupled value has to
// agree with what a render computes.
double FocalLengthOperand(double focalLength)
{
    return static_cast<double>(static_cast<float>(focalLength));
}

void SetNumber(Input* target, double number, double time)
{
    AutoNumber value(number);
    target->SetValue(value, time, 0, nullptr);
}

// Reads `other` at `time` and sets `target`, at that time, to the quotient
// that `divide` makes of it; nothing when `other` holds no number. The value
// read is given back once the target is set.
template <class Divide>
void Couple(Input* other, Input* target, double time, Divide divide)
{
    const Recycled<Parameter> otherValue(other->GetSource(time));
    if (const std::optional<double> operand = NumberOf(otherValue.get())) {
        SetNumber(target, divide(*operand), time);
    }
}

// Changed "FocalLength": aperture diameter = new focal length / f-stop.
void CoupleFromFocalLength(DofEngine& engine, double newFocalLength, double time)
{
    Couple(engine.fStopInput, engine.apertureDiameterInput, time,
           [=](double fStop) { return FocalLengthOperand(newFocalLength) / fStop; });
}

// Changed "ApertureDiameter": f-stop = focal length / new aperture diameter.
void CoupleFromApertureDiameter(DofEngine& engine, double newApertureDiameter, double time)
{
    Couple(engine.focalLengthInput, engine.fStopInput, time,
           [=](double focalLength) { return FocalLengthOperand(focalLength) / newApertureDiameter; });
}

// Changed "FStop": aperture diameter = focal length / new f-stop.
void CoupleFromFStop(DofEngine& engine, double newFStop, double time)
{
    Couple(engine.focalLengthInput, engine.apertureDiameterInput, time,
           [=](double focalLength) { return FocalLengthOperand(focalLength) / newFStop; });
}

// --- Settings mode -----------------------------------------------------------

// Advanced mode only: the near and far distances, and the invert switch,
// apply to a normalised map alone.
void ApplyDepthMapType(DofEngine& engine, double time)
{
    const Recycled<Parameter> depthMapType(engine.depthMapTypeInput->GetSource(time));
    const std::optional<double> type = NumberOf(depthMapType.get());
    if (!type) {
        return;
    }
    const bool normalized = *type > 0.5;
    engine.normalizedDepthMap = normalized;
    ShowControl(engine.invertDepthMapInput, normalized);
    ShowControl(engine.nearDistanceInput, normalized);
    ShowControl(engine.farDistanceInput, normalized);
}

// The settings-mode rule, run when "SettingsType" or "DepthMapType" changes:
// reads both back at `time` and shows the controls of the chosen mode. Simple
// mode makes 10 show/hide calls, Advanced 13 (three controls are set again
// once the depth-map type is known). Does nothing while the controls are
// switched off, or when the settings type has no number.
void ApplySettingsMode(DofEngine& engine, double time)
{
    if (!engine.controlsEnabled) {
        return;
    }
    const Recycled<Parameter> settingsType(engine.settingsTypeInput->GetSource(time));
    const std::optional<double> mode = NumberOf(settingsType.get());
    if (!mode) {
        return;
    }
    const bool advanced = *mode > 0.5;
    engine.advancedSettings = advanced;
    ShowControl(engine.maxBlurSizeInput, !advanced);
    ShowControl(engine.invertDepthMapInput, !advanced);
    ShowControl(engine.focalLengthInput, advanced);
    ShowControl(engine.apertureDiameterInput, advanced);
    ShowControl(engine.fStopInput, advanced);
    ShowControl(engine.filmbackWidthInput, advanced);
    ShowControl(engine.depthMapTypeInput, advanced);
    ShowControl(engine.depthMapUnitsInput, advanced);
    ShowControl(engine.nearDistanceInput, advanced);
    ShowControl(engine.farDistanceInput, advanced);
    if (advanced) {
        ApplyDepthMapType(engine, time);
    }
}

// --- Blur style --------------------------------------------------------------

// "BadBokeh" (Disk and Polygon), "KernelAngle" and "PolygonSideCount"
// (Polygon), each shown only while `enabled` and the stored blurStyle asks
// for it: three calls, in that order.
void ShowBlurStyleDependents(DofEngine& engine, bool enabled)
{
    const bool polygon = engine.blurStyle == kPolygonStyle;
    const bool rimmed = engine.blurStyle == kDiskStyle || polygon;
    ShowControl(engine.badBokehInput, enabled && rimmed);
    ShowControl(engine.kernelAngleInput, enabled && polygon);
    ShowControl(engine.polygonSideCountInput, enabled && polygon);
}

}  // namespace

void DofEngine::OnDepthControlChanged(Input* input, Parameter* value, double time)
{
    if (!input || !value) {
        return;
    }
    if (input == enableDepthInput) {
        if (const std::optional<double> enabled = NumberOf(value)) {
            ShowDepthControls(*enabled > 0.5);
        }
    } else if (input == focalLengthInput) {
        if (const std::optional<double> focalLength = NumberOf(value)) {
            CoupleFromFocalLength(*this, *focalLength, time);
        }
    } else if (input == apertureDiameterInput) {
        if (const std::optional<double> apertureDiameter = NumberOf(value)) {
            CoupleFromApertureDiameter(*this, *apertureDiameter, time);
        }
    } else if (input == fStopInput) {
        if (const std::optional<double> fStop = NumberOf(value)) {
            CoupleFromFStop(*this, *fStop, time);
        }
    } else if (input == settingsTypeInput || input == depthMapTypeInput) {
        ApplySettingsMode(*this, time);
    }
}

// The style is stored even while the controls are switched off, so that
// switching them on again shows what the current style needs.
void DofEngine::OnKernelStyleChanged(Input* input, Parameter* value, double /*time*/)
{
    if (!input || !value || input != blurStyleInput) {
        return;
    }
    const std::optional<double> style = NumberOf(value);
    if (!style) {
        return;
    }
    blurStyle = TruncateTowardZero(*style);
    ShowBlurStyleDependents(*this, controlsEnabled);
}

// --- The "EnableDepth" switch ------------------------------------------------

// The switch shows or hides whole groups. The mode-dependent controls follow
// the stored flags and style rather than the controls' values, which the
// settings-mode and blur-style rules kept up to date.

void DofEngine::ShowKernelStyleControls(bool enabled)
{
    controlsEnabled = enabled;
    ShowControl(blurStyleInput, enabled);
    ShowBlurStyleDependents(*this, enabled);
}

void DofEngine::ShowDepthControls(bool enabled)
{
    ShowKernelStyleControls(enabled);
    ShowControl(settingsTypeInput, enabled);
    ShowControl(focusPositionInput, enabled);
    ShowControl(minWeightInput, enabled);
    ShowControl(normalizeInput, enabled);
    ShowControl(maxBlurSizeInput, enabled && !advancedSettings);
    ShowControl(focalLengthInput, enabled && advancedSettings);
    ShowControl(apertureDiameterInput, enabled && advancedSettings);
    ShowControl(fStopInput, enabled && advancedSettings);
    ShowControl(filmbackWidthInput, enabled && advancedSettings);
    ShowControl(depthMapTypeInput, enabled && advancedSettings);
    ShowControl(depthMapUnitsInput, enabled && advancedSettings);
    ShowControl(nearDistanceInput, enabled && advancedSettings && normalizedDepthMap);
    ShowControl(farDistanceInput, enabled && advancedSettings && normalizedDepthMap);
    ShowControl(invertDepthMapInput, enabled && (!advancedSettings || normalizedDepthMap));
}
