/*
 * Shows either the simple blur controls or the lens controls, depending on the settings-type input
 * at a time, and records the chosen mode on the engine. In Advanced mode, the depth-map type then
 * decides afresh whether invert, near and far stay visible. Nothing changes while controls are
 * disabled or when an input holds no number.
 */
#include "engine/ControlValue.h"
#include "engine/DofEngine.h"
#include "sdk/Recycled.h"
#include "tool/ControlRules.h"

#include <optional>

namespace {

// Advanced mode only: the near and far distances, and the invert switch,
// apply to a normalised map alone.
void ApplyDepthMapType(DofEngine& engine, double time)
{
    const Recycled<Parameter> depthMapType(engine.depthMapTypeInput->GetSource(time));
    const std::optional<double> type = NumberOf(depthMapType.get());
    // When the type is not a number, the visibility set by the caller stays. Invert stays hidden,
    // and near and far stay shown.
    if (!type) {
        return;
    }
    const bool normalized = *type > 0.5;
    engine.normalizedDepthMap = normalized;
    ShowControl(engine.invertDepthMapInput, normalized);
    ShowControl(engine.nearDistanceInput, normalized);
    ShowControl(engine.farDistanceInput, normalized);
}

}  // namespace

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
    // Invert is hidden here in Advanced mode, but ApplyDepthMapType, run afterwards, can show it
    // again. That is why it must come last.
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
