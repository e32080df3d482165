/*
 * Defines the module's static registration objects: the host type IDs, the script description, the
 * tool's class ID and the record that puts the operator on the class list. The record is a list of
 * tag and value pairs ending in 0. It names the create function, the base class, the script
 * description and the descriptive texts.
 */
#include "tool/Registration.h"

#include "resources/Picture.h"
#include "resources/ProductInfo.h"
#include "sdk/Operator.h"
#include "sdk/ThreadedOperator.h"
#include "tool/PellumbraOperator.h"

// The order of these definitions is the order of construction at load; the
// record comes last because it points to the objects above it.

const HostID SliderControlID("SliderControl", true);
const HostID ColorControlID("ColorControl", true);
const HostID CheckboxControlID("CheckboxControl", true);
const HostID MultiButtonControlID("MultiButtonControl", true);
const HostID TextEditControlID("TextEditControl", true);
const HostID ImageDataTypeID("Image", true);
const HostID NumberDataTypeID("Number", true);
const HostID TextDataTypeID("Text", true);

namespace {

constexpr int kRegistrationVersion = 3;
constexpr unsigned long kScriptNumber = 1;
// BuildText takes __DATE__'s eleven characters and its terminator. Being constexpr, the text is
// fixed before any dynamic construction, so the record can point into it.
constexpr std::array<char, 19> kBuildText = BuildText(__DATE__);

}  // namespace

PellumbraScriptInfo PellumbraScriptInfoInstance(kScriptNumber, kToolId, "", "");

const HostID PellumbraClassID(kToolId, true);

Registry PellumbraRegistry(&ClassRegistry, PellumbraClassID,
    kRegInit, &Operator::RegInit,
    kRegCleanup, &Operator::RegCleanup,
    kRegVersion, kRegistrationVersion,
    kRegBuild, kBuildText.data(),
    kRegBaseClass, &ThreadedOperator::ClassID,
    kRegScriptInfo, &PellumbraScriptInfoInstance,
    kRegCreate, &CreatePellumbraOperator,
    kRegName, kPluginName,
    kRegPicture, kToolPictureId,
    kRegPackage, kPackageName,
    kRegShortName, kShortName,
    kRegDescription, kDescription,
    kRegAbout, kAboutText,
    kRegCompany, kCompanyName,
    kRegPictureLarge, kToolPictureId,
    kRegDocUrl, kDocUrl,
    0);
