/*
 * Adds DofEngine's four kernel-style controls in a fixed order and stores each returned Input in
 * the engine's field, where the blur-style rules later read them to show or hide them. The blur
 * style is a five-button multi-button control whose default comes from the caller. The other three
 * are sliders whose limits and defaults are constants of their control namespaces.
 */
#include "engine/DofEngine.h"
#include "sdk/Input.h"
#include "sdk/Operator.h"
#include "tool/AddInputNamed.h"
#include "tool/ControlNames.h"
#include "tool/ControlTypes.h"

namespace {

Input* AddBlurStyle(Operator* op, double defaultStyle)
{
    using namespace BlurStyleControl;
    return AddInputNamed(op, kName, kId,
        kInputDataType, NumberDataTypeID,
        kInputControlType, MultiButtonControlID,
        kInputButton, kButtons[0],
        kInputButton, kButtons[1],
        kInputButton, kButtons[2],
        kInputButton, kButtons[3],
        kInputButton, kButtons[4],
        kInputDefault, defaultStyle,
        kMultiButtonFlag, kFlagOn,
        kWatchedControlFlag, kFlagOn,
        0);
}

Input* AddBadBokeh(Operator* op)
{
    using namespace BadBokehControl;
    return AddSlider(op, kName, kId, kLower, kRangeEnd, kDefault);
}

Input* AddPolygonSideCount(Operator* op)
{
    using namespace PolygonSideCountControl;
    // This is the only slider given the whole-number flag, because a polygon's side count takes
    // whole values.
    return AddSlider(op, kName, kId, kLower, kRangeEnd, kDefault, kWholeNumberFlag, kFlagOn);
}

Input* AddKernelAngle(Operator* op)
{
    using namespace KernelAngleControl;
    return AddSlider(op, kName, kId, kLower, kRangeEnd, kDefault);
}

}  // namespace

// ShowBlurStyleDependents dereferences these fields, so they must be set before any style change
// or depth switch reaches it.
void DofEngine::AddKernelStyleControls(Operator* op, double defaultStyle)
{
    blurStyleInput = AddBlurStyle(op, defaultStyle);
    badBokehInput = AddBadBokeh(op);
    polygonSideCountInput = AddPolygonSideCount(op);
    kernelAngleInput = AddKernelAngle(op);
}
