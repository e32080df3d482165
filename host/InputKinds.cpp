/*
 * Sorts a tool's declared inputs into kinds by comparing the text of their type IDs with fixed
 * names, and reads numbers the tool stored under tags.
 */
#include "host/InputKinds.h"

#include "sdk/Input.h"

#include <cstring>

namespace {

bool Names(const HostID& id, const char* text)
{
    // The match is exact and case-sensitive over the whole text.
    return std::strcmp(id.Text(), text) == 0;
}

}  // namespace

bool IsImageLink(const Input& input)
{
    return Names(input.DataType(), "Image");
}

bool IsTextControl(const Input& input)
{
    return Names(input.DataType(), "Text");
}

bool IsMultiButton(const Input& input)
{
    return Names(input.ControlType(), "MultiButtonControl");
}

bool IsCheckbox(const Input& input)
{
    return Names(input.ControlType(), "CheckboxControl");
}

std::optional<double> DeclaredNumber(const Input& input, uint32_t tag)
{
    const Tag* pair = input.Tags().Find(tag);
    // A tag of any other type yields nothing, just as an absent tag does; it is never converted.
    if (pair == nullptr || pair->Type() != TagType::Double) {
        return std::nullopt;
    }
    return pair->Double();
}
