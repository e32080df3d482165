#pragma once

#include "resources/ProductInfo.h"

#include <cstdint>

// Every input of the tool, defined once: ID, display name, limits, default
// and button texts. Control values are doubles; where a limit or a default is
// the widening of a float (1e-7f, 1e-4f, 24.896f) it is written that way, so
// the host receives exactly those bits and not the nearest double to the
// decimal text.

// Tags the tool sets on its inputs besides those of sdk/Input.h. What they do
// is the host's business; the names say where the tool puts them.
inline constexpr uint32_t kMultiButtonFlag = 0x1005000a;    // every multi-button control
inline constexpr uint32_t kWatchedControlFlag = 0x1003000a; // the inputs the change rules handle, and FocusPosition, FilmbackWidth
inline constexpr uint32_t kWholeNumberFlag = 0x1003000c;    // PolygonSideCount, which the engine truncates
inline constexpr uint32_t kFocusPositionStyle = 0x10030007; // FocusPosition only
inline constexpr uint32_t kInfoTextFirstFlag = 0x10050002;  // every Info text
inline constexpr uint32_t kInfoTextSecondFlag = 0x10050000; // every Info text

inline constexpr int kFlagOn = 1;
inline constexpr int kFocusPositionStyleValue = 12;
inline constexpr int kOptionalLinkValue = 0;

inline constexpr char kControlsPage[] = "Controls";
inline constexpr char kInfoPage[] = "Info";

// --- Page "Controls" ---------------------------------------------------------

namespace EnableDepthControl {
inline constexpr char kId[] = "EnableDepth";
inline constexpr char kName[] = "Enable Depth Processing";
inline constexpr double kDefault = 0.0;
}  // namespace EnableDepthControl

namespace BlurChannelControl {
inline constexpr char kId[] = "BlurChannel";
inline constexpr char kName[] = "Depth Channel";
inline constexpr double kDefault = 0.0;
inline constexpr const char* kButtons[] = {"Z", "Red", "Green", "Blue", "Alpha"};
}  // namespace BlurChannelControl

namespace SettingsTypeControl {
inline constexpr char kId[] = "SettingsType";
inline constexpr char kName[] = "Settings Type";
inline constexpr double kDefault = 0.0;
inline constexpr const char* kButtons[] = {"Simple", "Advanced"};
}  // namespace SettingsTypeControl

// A colour control, with neither default nor limits.
namespace FocusPositionControl {
inline constexpr char kId[] = "FocusPosition";
inline constexpr char kName[] = "Focus Position";
}  // namespace FocusPositionControl

namespace MinWeightControl {
inline constexpr char kId[] = "MinWeight";
inline constexpr char kName[] = "Minimum Brightness Weight";
inline constexpr double kLower = static_cast<double>(1e-7f);
inline constexpr double kUpper = 1.0;
inline constexpr double kDefault = 1.0;
}  // namespace MinWeightControl

// The range end lies below the upper limit: the slider spans 0 to 10, a typed
// value may go up to 25.
namespace MaxBlurSizeControl {
inline constexpr char kId[] = "MaxBlurSize";
inline constexpr char kName[] = "Max Blur Size (% of Image Width)";
inline constexpr double kLower = 0.0;
inline constexpr double kRangeEnd = 10.0;
inline constexpr double kUpper = 25.0;
inline constexpr double kDefault = 1.0;
}  // namespace MaxBlurSizeControl

// The camera defaults already satisfy aperture = focal length / f-stop
// (35 / 2 = 17.5), so no coupling is needed before the first change.
namespace FocalLengthControl {
inline constexpr char kId[] = "FocalLength";
inline constexpr char kName[] = "Focal Length (mm)";
inline constexpr double kLower = 1.0;
inline constexpr double kRangeEnd = 250.0;
inline constexpr double kDefault = 35.0;
}  // namespace FocalLengthControl

namespace FStopControl {
inline constexpr char kId[] = "FStop";
inline constexpr char kName[] = "F-Stop";
inline constexpr double kLower = 1.0;
inline constexpr double kRangeEnd = 100.0;
inline constexpr double kDefault = 2.0;
}  // namespace FStopControl

namespace ApertureDiameterControl {
inline constexpr char kId[] = "ApertureDiameter";
inline constexpr char kName[] = "Aperture Diameter (mm)";
inline constexpr double kLower = static_cast<double>(1e-4f);
inline constexpr double kRangeEnd = 350.0;
inline constexpr double kDefault = 17.5;
}  // namespace ApertureDiameterControl

namespace FilmbackWidthControl {
inline constexpr char kId[] = "FilmbackWidth";
inline constexpr char kName[] = "Filmback Width (mm)";
inline constexpr double kLower = 1.0;
inline constexpr double kRangeEnd = 100.0;
inline constexpr double kDefault = static_cast<double>(24.896f);
}  // namespace FilmbackWidthControl

namespace DepthMapTypeControl {
inline constexpr char kId[] = "DepthMapType";
inline constexpr char kName[] = "Depth Map Type";
inline constexpr double kDefault = 0.0;
inline constexpr const char* kButtons[] = {"Distance", "Normalized"};
}  // namespace DepthMapTypeControl

namespace DepthMapUnitsControl {
inline constexpr char kId[] = "DepthMapUnits";
inline constexpr char kName[] = "Depth Map Units";
inline constexpr double kDefault = 0.0;
inline constexpr const char* kButtons[] = {"mm", "meter", "inch", "feet"};
}  // namespace DepthMapUnitsControl

namespace NearDistanceControl {
inline constexpr char kId[] = "NearDistance";
inline constexpr char kName[] = "Near Distance (Depth map = 0.0)";
inline constexpr double kLower = static_cast<double>(1e-4f);
inline constexpr double kRangeEnd = 5000.0;
inline constexpr double kDefault = 300.0;
}  // namespace NearDistanceControl

namespace FarDistanceControl {
inline constexpr char kId[] = "FarDistance";
inline constexpr char kName[] = "Far Distance (Depth map = 1.0)";
inline constexpr double kLower = static_cast<double>(1e-4f);
inline constexpr double kRangeEnd = 5000.0;
inline constexpr double kDefault = 1000.0;
}  // namespace FarDistanceControl

namespace InvertDepthMapControl {
inline constexpr char kId[] = "InvertDepthMap";
inline constexpr char kName[] = "Invert Depth Map ( Near = 1.0 )";
inline constexpr double kDefault = 0.0;
}  // namespace InvertDepthMapControl

// The default is the builder's argument; the operator starts it on.
namespace NormalizeControl {
inline constexpr char kId[] = "Normalize";
inline constexpr char kName[] = "Apply Normalization";
inline constexpr float kOperatorDefault = 1.0f;
}  // namespace NormalizeControl

// The default is the builder's argument: the first button, "Disk".
namespace BlurStyleControl {
inline constexpr char kId[] = "BlurStyle";
inline constexpr char kName[] = "Blur Style";
inline constexpr double kDefault = 0.0;
inline constexpr const char* kButtons[] = {"Disk", "Polygon", "Gaussian", "Airy Disk", "Laplacian"};
}  // namespace BlurStyleControl

namespace BadBokehControl {
inline constexpr char kId[] = "BadBokeh";
inline constexpr char kName[] = "Bad Bokeh";
inline constexpr double kLower = 0.0;
inline constexpr double kRangeEnd = 1.0;
inline constexpr double kDefault = 0.0;
}  // namespace BadBokehControl

namespace PolygonSideCountControl {
inline constexpr char kId[] = "PolygonSideCount";
inline constexpr char kName[] = "Polygon Side Count";
inline constexpr double kLower = 3.0;
inline constexpr double kRangeEnd = 12.0;
inline constexpr double kDefault = 6.0;
}  // namespace PolygonSideCountControl

// Degrees; the engine turns the value into radians.
namespace KernelAngleControl {
inline constexpr char kId[] = "KernelAngle";
inline constexpr char kName[] = "Kernel Angle";
inline constexpr double kLower = 0.0;
inline constexpr double kRangeEnd = 90.0;
inline constexpr double kDefault = 0.0;
}  // namespace KernelAngleControl

// --- Image links -------------------------------------------------------------

namespace InputLink {
inline constexpr char kId[] = "Input";
inline constexpr char kName[] = "Input image";
inline constexpr int kLinkNumber = 1;
}  // namespace InputLink

namespace DepthMapLink {
inline constexpr char kId[] = "DepthMap";
inline constexpr char kName[] = "Depth map image";
inline constexpr int kLinkNumber = 2;
}  // namespace DepthMapLink

namespace BlurImageLink {
inline constexpr char kId[] = "BlurImage";
inline constexpr char kName[] = "Blur image";
inline constexpr int kLinkNumber = 3;
}  // namespace BlurImageLink

namespace OutputLink {
inline constexpr char kId[] = "Output";
inline constexpr char kName[] = "Output image";
inline constexpr int kLinkNumber = 1;
}  // namespace OutputLink

// --- Page "Info" -------------------------------------------------------------

namespace CompanyNameText {
inline constexpr char kId[] = "CompanyName";
inline constexpr char kName[] = "Company name";
inline constexpr const char* kText = kCompanyName;
}  // namespace CompanyNameText

namespace PackageNameText {
inline constexpr char kId[] = "PackageName";
inline constexpr char kName[] = "Package name";
inline constexpr const char* kText = kPackageName;
}  // namespace PackageNameText

namespace PluginNameText {
inline constexpr char kId[] = "PluginName";
inline constexpr char kName[] = "Plugin name";
inline constexpr const char* kText = kPluginName;
}  // namespace PluginNameText

namespace DocUrlText {
inline constexpr char kId[] = "DocUrl";
inline constexpr char kName[] = "Documentation URL";
inline constexpr const char* kText = kDocUrl;
}  // namespace DocUrlText
