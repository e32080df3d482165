#include "engine/DofEngine.h"
#include "sdk/Input.h"
#include "sdk/Object.h"
#include "tool/ControlRules.h"
#include "tool/NotifiedValue.h"

#include <optional>

namespace {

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

// Changed "FocalLength": aperture diameter = new focal length / f-stop.
void CoupleFromFocalLength(DofEngine& engine, double newFocalLength, double time)
{
    SourceValue fStop(engine.fStopInput, time);
    const std::optional<double> fStopNumber = fStop.AsNumber();
    if (!fStopNumber) {
        return;
    }
    SetNumber(engine.apertureDiameterInput, FocalLengthOperand(newFocalLength) / *fStopNumber, time);
}

// Changed "ApertureDiameter": f-stop = focal length / new aperture diameter.
void CoupleFromApertureDiameter(DofEngine& engine, double newApertureDiameter, double time)
{
    SourceValue focalLength(engine.focalLengthInput, time);
    const std::optional<double> focalLengthNumber = focalLength.AsNumber();
    if (!focalLengthNumber) {
        return;
    }
    SetNumber(engine.fStopInput, FocalLengthOperand(*focalLengthNumber) / newApertureDiameter, time);
}

// Changed "FStop": aperture diameter = focal length / new f-stop.
void CoupleFromFStop(DofEngine& engine, double newFStop, double time)
{
    SourceValue focalLength(engine.focalLengthInput, time);
    const std::optional<double> focalLengthNumber = focalLength.AsNumber();
    if (!focalLengthNumber) {
        return;
    }
    SetNumber(engine.apertureDiameterInput, FocalLengthOperand(*focalLengthNumber) / newFStop, time);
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
