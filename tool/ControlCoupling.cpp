#include "engine/ControlValue.h"
#include "engine/DofEngine.h"
#include "sdk/Input.h"
#include "sdk/Object.h"
#include "sdk/Recycled.h"
#include "tool/ControlRules.h"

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
