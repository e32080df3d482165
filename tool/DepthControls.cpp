/*
 * Adds the number controls of the page "Controls" and its depth-map link, each through a helper
 * that hands the host its tag pairs, with the limits, defaults and buttons taken from
 * tool/ControlNames.h. DofEngine::AddDepthControls calls the helpers in page order and keeps each
 * returned Input in a DofEngine field. DofEngine::OnDepthControlChanged and the settings-mode rule
 * later compare incoming inputs against those fields. Inputs carrying kWatchedControlFlag are the
 * ones those rules react to.
 */
#include "engine/DofEngine.h"
#include "sdk/Input.h"
#include "sdk/Operator.h"
#include "tool/AddInputNamed.h"
#include "tool/ControlNames.h"
#include "tool/ControlTypes.h"

namespace {

// A checkbox keeps its flag pairs ahead of its default. It is watched because a change to it shows
// or hides the depth controls.
Input* AddEnableDepth(Operator* op)
{
    using namespace EnableDepthControl;
    return AddInputNamed(op, kName, kId,
        kInputDataType, NumberDataTypeID,
        kInputControlType, CheckboxControlID,
        kWatchedControlFlag, kFlagOn,
        kInputDefault, kDefault,
        0);
}

Input* AddBlurChannel(Operator* op)
{
    using namespace BlurChannelControl;
    return AddMultiButton(op, kName, kId, kDefault, kButtons, kMultiButtonFlag, kFlagOn);
}

Input* AddSettingsType(Operator* op)
{
    using namespace SettingsTypeControl;
    return AddMultiButton(op, kName, kId, kDefault, kButtons, kMultiButtonFlag, kFlagOn, kWatchedControlFlag, kFlagOn);
}

// A colour control declares neither default nor limits, so the host starts it at 0. Its style pair
// comes before the watched flag.
Input* AddFocusPosition(Operator* op)
{
    using namespace FocusPositionControl;
    return AddInputNamed(op, kName, kId,
        kInputDataType, NumberDataTypeID,
        kInputControlType, ColorControlID,
        kFocusPositionStyle, kFocusPositionStyleValue,
        kWatchedControlFlag, kFlagOn,
        0);
}

// Written out in full because AddSlider always sends a range end and never an upper limit, while
// this slider has only a lower and an upper limit.
Input* AddMinWeight(Operator* op)
{
    using namespace MinWeightControl;
    return AddInputNamed(op, kName, kId,
        kInputDataType, NumberDataTypeID,
        kInputControlType, SliderControlID,
        kInputLowerLimit, kLower,
        kInputUpperLimit, kUpper,
        kInputDefault, kDefault,
        0);
}

// Written out in full because AddSlider has no upper limit. Here the slider spans 0 to 10, while a
// typed value may go up to 25.
Input* AddMaxBlurSize(Operator* op)
{
    using namespace MaxBlurSizeControl;
    return AddInputNamed(op, kName, kId,
        kInputDataType, NumberDataTypeID,
        kInputControlType, SliderControlID,
        kInputLowerLimit, kLower,
        kInputRangeEnd, kRangeEnd,
        kInputUpperLimit, kUpper,
        kInputDefault, kDefault,
        0);
}

// Focal length, f-stop and aperture are watched so that a change to one recomputes another. For
// example, setting f-stop to 4 with focal length 35 sets the aperture to 35 / 4 = 8.75.
Input* AddFocalLength(Operator* op)
{
    using namespace FocalLengthControl;
    return AddSlider(op, kName, kId, kLower, kRangeEnd, kDefault, kWatchedControlFlag, kFlagOn);
}

Input* AddFStop(Operator* op)
{
    using namespace FStopControl;
    return AddSlider(op, kName, kId, kLower, kRangeEnd, kDefault, kWatchedControlFlag, kFlagOn);
}

Input* AddApertureDiameter(Operator* op)
{
    using namespace ApertureDiameterControl;
    return AddSlider(op, kName, kId, kLower, kRangeEnd, kDefault, kWatchedControlFlag, kFlagOn);
}

Input* AddFilmbackWidth(Operator* op)
{
    using namespace FilmbackWidthControl;
    return AddSlider(op, kName, kId, kLower, kRangeEnd, kDefault, kWatchedControlFlag, kFlagOn);
}

Input* AddDepthMapType(Operator* op)
{
    using namespace DepthMapTypeControl;
    return AddMultiButton(op, kName, kId, kDefault, kButtons, kMultiButtonFlag, kFlagOn, kWatchedControlFlag, kFlagOn);
}

Input* AddDepthMapUnits(Operator* op)
{
    using namespace DepthMapUnitsControl;
    return AddMultiButton(op, kName, kId, kDefault, kButtons, kMultiButtonFlag, kFlagOn);
}

Input* AddNearDistance(Operator* op)
{
    using namespace NearDistanceControl;
    return AddSlider(op, kName, kId, kLower, kRangeEnd, kDefault);
}

Input* AddFarDistance(Operator* op)
{
    using namespace FarDistanceControl;
    return AddSlider(op, kName, kId, kLower, kRangeEnd, kDefault);
}

Input* AddInvertDepthMap(Operator* op)
{
    using namespace InvertDepthMapControl;
    return AddInputNamed(op, kName, kId,
        kInputDataType, NumberDataTypeID,
        kInputControlType, CheckboxControlID,
        kInputDefault, kDefault,
        0);
}

// The float default is widened to double, so 1.0f reaches the host as exactly 1.0.
Input* AddNormalize(Operator* op, float normalizeDefault)
{
    using namespace NormalizeControl;
    return AddInputNamed(op, kName, kId,
        kInputDataType, NumberDataTypeID,
        kInputControlType, CheckboxControlID,
        kInputDefault, static_cast<double>(normalizeDefault),
        0);
}

// An image input on link number 2, marked optional so the operator can run without a depth map.
Input* AddDepthMapLink(Operator* op)
{
    using namespace DepthMapLink;
    return AddInputNamed(op, kName, kId,
        kInputDataType, ImageDataTypeID,
        kInputLinkNumber, kLinkNumber,
        kInputOptionalLink, kOptionalLinkValue,
        0);
}

}  // namespace

// The call order is the row order on the page. Rows 16 to 19 (the kernel style controls) go
// between "Normalize" and the depth-map link, so that link ends up as row 20.
void DofEngine::AddDepthControls(Operator* op, bool addEnableDepth, float normalizeDefault)
{
    // Stays null when not requested. OnDepthControlChanged only reaches this comparison with a
    // non-null input, so a null field never matches.
    enableDepthInput = addEnableDepth ? AddEnableDepth(op) : nullptr;
    blurChannelInput = AddBlurChannel(op);
    settingsTypeInput = AddSettingsType(op);
    focusPositionInput = AddFocusPosition(op);
    minWeightInput = AddMinWeight(op);
    maxBlurSizeInput = AddMaxBlurSize(op);
    focalLengthInput = AddFocalLength(op);
    fStopInput = AddFStop(op);
    apertureDiameterInput = AddApertureDiameter(op);
    filmbackWidthInput = AddFilmbackWidth(op);
    depthMapTypeInput = AddDepthMapType(op);
    depthMapUnitsInput = AddDepthMapUnits(op);
    nearDistanceInput = AddNearDistance(op);
    farDistanceInput = AddFarDistance(op);
    invertDepthMapInput = AddInvertDepthMap(op);
    normalizeInput = AddNormalize(op, normalizeDefault);
    // Passes 0, the first button "Disk", as the blur style default.
    AddKernelStyleControls(op, BlurStyleControl::kDefault);
    depthMapInput = AddDepthMapLink(op);
}
