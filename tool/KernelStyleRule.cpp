#include "engine/ControlValue.h"
#include "engine/DofEngine.h"
#include "engine/kernels/KernelShapes.h"
#include "tool/ControlRules.h"

#include <optional>

void ShowBlurStyleDependents(DofEngine& engine, bool enabled)
{
    const bool polygon = engine.blurStyle == kPolygonStyle;
    const bool rimmed = engine.blurStyle == kDiskStyle || polygon;
    ShowControl(engine.badBokehInput, enabled && rimmed);
    ShowControl(engine.kernelAngleInput, enabled && polygon);
    ShowControl(engine.polygonSideCountInput, enabled && polygon);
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
