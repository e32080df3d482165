#include "engine/DofEngine.h"
#include "tool/ControlRules.h"

// The "EnableDepth" switch shows or hides whole groups. The mode-dependent
// controls follow the stored flags and style rather than the controls'
// values, which the settings-mode and blur-style rules kept up to date.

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
