/*
 * Adds the page "Info" to an operator and then four text-edit inputs onto it, each built from one
 * name, ID and text triple with both info-text flags set on; none of the returned inputs is kept.
 */
#include "tool/InfoPage.h"

#include "sdk/Input.h"
#include "sdk/Operator.h"
#include "tool/AddInputNamed.h"
#include "tool/ControlNames.h"
#include "tool/ControlTypes.h"

namespace {

// The host returns an Input for every text; the page never changes them, so
// none is kept.
void AddInfoText(Operator* op, const char* name, const char* id, const char* text)
{
    // The trailing 0 ends the list of tag pairs.
    AddInputNamed(op, name, id,
        kInputDataType, TextDataTypeID,
        kInputControlType, TextEditControlID,
        kInputInitialText, text,
        kInfoTextFirstFlag, kFlagOn,
        kInfoTextSecondFlag, kFlagOn,
        0);
}

}  // namespace

void InfoPage::AddPage(Operator* op)
{
    op->AddControlPage(kInfoPage, 0);
    AddInfoText(op, CompanyNameText::kName, CompanyNameText::kId, CompanyNameText::kText);
    AddInfoText(op, PackageNameText::kName, PackageNameText::kId, PackageNameText::kText);
    AddInfoText(op, PluginNameText::kName, PluginNameText::kId, PluginNameText::kText);
    AddInfoText(op, DocUrlText::kName, DocUrlText::kId, DocUrlText::kText);
}
