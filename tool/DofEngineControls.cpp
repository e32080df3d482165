#include "engine/DofEngine.h"
#include "sdk/HostID.h"
#include "sdk/Input.h"
#include "sdk/Operator.h"
#include "sdk/Output.h"
#include "tool/Controls.h"
#include "tool/Registration.h"

#include <cstddef>

// The tool's control pages, added from the list of tool/Controls.h. Every
// input is added by one host call: display name, then ID, then its tag
// pairs; the two identifiers are temporaries that live only as long as that
// call.

namespace {

const HostID& ControlTypeOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Checkbox: return CheckboxControlID;
    case ControlKind::MultiButton: return MultiButtonControlID;
    case ControlKind::Color: return ColorControlID;
    case ControlKind::Slider: return SliderControlID;
    }
    return SliderControlID;  // not reached: every kind is named above
}

void AddDeclared(TagList& tags, std::uint32_t tag, DeclaredNumber number)
{
    if (number.declared) {
        tags.Add(Tag(tag, number.value));
    }
}

void AddButtons(TagList& tags, const NumberControl& control)
{
    for (std::size_t i = 0; i < control.buttonCount; ++i) {
        tags.Add(Tag(kInputButton, control.buttons[i]));
    }
}

void AddFlags(TagList& tags, const NumberControl& control)
{
    for (std::size_t i = 0; i < control.flagCount; ++i) {
        tags.Add(Tag(control.flags[i].tag, static_cast<long long>(control.flags[i].value)));
    }
}

// The pairs in the order the control's kind gives them (tool/Controls.h).
TagList NumberControlTags(const NumberControl& control)
{
    TagList tags(kInputDataType, NumberDataTypeID, kInputControlType, ControlTypeOf(control.kind), 0);
    switch (control.kind) {
    case ControlKind::Checkbox:
        AddFlags(tags, control);
        AddDeclared(tags, kInputDefault, control.defaultValue);
        return tags;
    case ControlKind::MultiButton:
        if (control.buttonsBeforeDefault) {
            AddButtons(tags, control);
            AddDeclared(tags, kInputDefault, control.defaultValue);
        } else {
            AddDeclared(tags, kInputDefault, control.defaultValue);
            AddButtons(tags, control);
        }
        break;
    case ControlKind::Color:
        break;
    case ControlKind::Slider:
        AddDeclared(tags, kInputLowerLimit, control.lower);
        AddDeclared(tags, kInputRangeEnd, control.rangeEnd);
        AddDeclared(tags, kInputUpperLimit, control.upper);
        AddDeclared(tags, kInputDefault, control.defaultValue);
        break;
    }
    AddFlags(tags, control);
    return tags;
}

Input* AddNumberControl(Operator* op, const NumberControl& control)
{
    return op->AddInput(HostID(control.name, true), HostID(control.id, true), NumberControlTags(control));
}

TagList ImageLinkTags(const ImageLink& link)
{
    TagList tags(kInputDataType, ImageDataTypeID, kInputLinkNumber, link.linkNumber, 0);
    if (link.optional) {
        tags.Add(Tag(kInputOptionalLink, static_cast<long long>(kOptionalLinkValue)));
    }
    return tags;
}

// Adds the controls of `list` in order and keeps each in its field;
// `chosen`, one of them, takes the builder's `defaultValue`.
template <std::size_t Count>
void AddKeptControls(DofEngine& engine, Operator* op, const NumberControl* const (&list)[Count],
                     const NumberControl& chosen, double defaultValue)
{
    for (const NumberControl* control : list) {
        const NumberControl added = control == &chosen ? chosen.Default(defaultValue) : *control;
        engine.*added.field = AddNumberControl(op, added);
    }
}

// The host returns an Input for every text; the page never changes them, so
// none is kept.
void AddInfoText(Operator* op, const InfoText& text)
{
    op->AddInput(HostID(text.name, true), HostID(text.id, true),
        kInputDataType, TextDataTypeID,
        kInputControlType, TextEditControlID,
        kInputInitialText, text.text,
        kInfoTextFirstFlag, kFlagOn,
        kInfoTextSecondFlag, kFlagOn,
        0);
}

}  // namespace

Input* AddImageLink(Operator* op, const ImageLink& link)
{
    return op->AddInput(HostID(link.name, true), HostID(link.id, true), ImageLinkTags(link));
}

Output* AddImageOutput(Operator* op, const ImageLink& link)
{
    return op->AddOutput(HostID(link.name, true), HostID(link.id, true), ImageLinkTags(link));
}

void DofEngine::AddDepthControls(Operator* op, bool addEnableDepth, float normalizeDefault)
{
    enableDepthInput = addEnableDepth ? AddNumberControl(op, kEnableDepth) : nullptr;
    AddKeptControls(*this, op, kDepthControls, kNormalize, static_cast<double>(normalizeDefault));
    AddKernelStyleControls(op, kBlurStyle.StartValue());
    depthMapInput = AddImageLink(op, kDepthMapLink);
}

void DofEngine::AddKernelStyleControls(Operator* op, double defaultStyle)
{
    AddKeptControls(*this, op, kKernelStyleControls, kBlurStyle, defaultStyle);
}

void InfoPage::AddPage(Operator* op)
{
    op->AddControlPage(kInfoPage, 0);
    for (const InfoText& text : kInfoTexts) {
        AddInfoText(op, text);
    }
}
