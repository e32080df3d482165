#pragma once

#include "sdk/Input.h"
#include "sdk/Object.h"

class DofEngine;

// Shows (true) or hides (false) an input's control.
inline void ShowControl(Input* input, bool shown)
{
    input->SetAttrs(kAttrShown, shown ? 1 : 0, 0);
}

// The settings-mode rule, run when "SettingsType" or "DepthMapType" changes:
// reads both back at `time` and shows the controls of the chosen mode. Simple
// mode makes 10 show/hide calls, Advanced 13 (three controls are set again
// once the depth-map type is known). Does nothing while the controls are
// switched off, or when the settings type has no number.
void ApplySettingsMode(DofEngine& engine, double time);

// "BadBokeh" (Disk and Polygon), "KernelAngle" and "PolygonSideCount"
// (Polygon), each shown only while `enabled` and the stored blurStyle asks
// for it: three calls, in that order.
void ShowBlurStyleDependents(DofEngine& engine, bool enabled);
