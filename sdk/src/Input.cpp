/*
 * Holds an input's name, id, page, tags and a reference-counted current value that starts from a
 * number default or an initial text. GetSource and SetValue exchange that value under valueMutex:
 * a reference is taken for the caller or for the new value, and the old value is given back after
 * the lock is released. GetValue does not read the stored value but asks the request. Of all
 * attributes, only the shown flag is understood.
 */
#include "sdk/Input.h"

#include "sdk/Request.h"

#include <stdexcept>

namespace {

// What a new input holds before anyone sets it: the declared default of a
// number, the initial text of a text, nothing for an image link.
Parameter* InitialValue(const HostID& dataType, const TagList& tags)
{
    if (dataType == HostID("Number", true)) {
        const Tag* fallback = tags.Find(kInputDefault);
        // Without a default tag a number starts at 0.0.
        return new Number(fallback ? fallback->Double() : 0.0);
    }
    if (dataType == HostID("Text", true)) {
        const Tag* initial = tags.Find(kInputInitialText);
        return new Text(initial ? initial->Text() : "");
    }
    return nullptr;
}

HostID IdentifierOf(const TagList& tags, uint32_t tag)
{
    const Tag* found = tags.Find(tag);
    return found ? found->Identifier() : HostID();
}

}  // namespace

Input::Input(const HostID& name, const HostID& id, const std::string& page, const TagList& tags)
    : name(name), id(id), page(page), tags(tags), value(InitialValue(DataType(), tags))
{
}

Input::~Input()
{
    // Gives back the reference the input holds; a null value holds none.
    if (value) {
        value->Recycle();
    }
}

HostID Input::DataType() const
{
    return IdentifierOf(tags, kInputDataType);
}

HostID Input::ControlType() const
{
    return IdentifierOf(tags, kInputControlType);
}

std::vector<std::string> Input::Buttons() const
{
    std::vector<std::string> buttons;
    for (const Tag& pair : tags.Pairs()) {
        if (pair.Id() == kInputButton) {
            buttons.emplace_back(pair.Text());
        }
    }
    return buttons;
}

Parameter* Input::GetValue(Request* request, int /*flags*/) const
{
    if (!request) {
        throw std::invalid_argument("Input::GetValue needs a request");
    }
    // Values during a request come from the request, not from the value stored here.
    return request->ValueOf(this);
}

Parameter* Input::GetSource(double /*time*/) const
{
    std::lock_guard<std::mutex> lock(valueMutex);
    if (value) {
        // The caller gets a reference of its own and must Recycle it; a null value is returned as
        // it is.
        value->Use();
    }
    return value;
}

void Input::SetValue(Parameter* newValue, double /*time*/, int /*flags*/, const TagList* /*tags*/)
{
    if (newValue) {
        // Use runs before the old value's Recycle, so setting the same value again keeps its count
        // balanced and does not delete it.
        newValue->Use();
    }
    Parameter* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(valueMutex);
        old = value;
        value = newValue;
    }
    // Recycle runs outside the lock because it may delete the old value.
    if (old) {
        old->Recycle();
    }
}

bool Input::SetAttrs(const TagList& attributes)
{
    // Returns false once any attribute other than the shown flag appears, but the shown flag is
    // still applied.
    bool understood = true;
    for (const Tag& pair : attributes.Pairs()) {
        if (pair.Id() == kAttrShown) {
            std::lock_guard<std::mutex> lock(valueMutex);
            shown = pair.Integer() != 0;
        } else {
            understood = false;
        }
    }
    return understood;
}

bool Input::IsShown() const
{
    std::lock_guard<std::mutex> lock(valueMutex);
    return shown;
}
