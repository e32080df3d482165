/*
 * Owns one operator created through its registration record and routes every host edit through a
 * set-value and a notification. CreateOperator turns a missing create function, an escaping
 * std::exception or a null result into RunError. The constructor then notifies each input of its
 * initial value. If that throws, the constructor deletes the operator itself, because a throwing
 * constructor never runs the destructor.
 */
#include "host/commands/OperatorSession.h"

#include "host/HostErrors.h"
#include "sdk/Operator.h"
#include "sdk/Recycled.h"
#include "sdk/Registry.h"

#include <exception>

namespace {

Operator* CreateOperator(const Registry& record)
{
    const std::string id = record.Id().Text();
    const CreateFunction create = record.Creator();
    if (create == nullptr) {
        throw RunError("cannot create tool " + id + ": its record names no create function");
    }
    Operator* tool = nullptr;
    try {
        // Created with an empty script value and an empty tag list.
        tool = create(&record, ScriptVal{}, TagList{});
    } catch (const std::exception& error) {
        throw RunError("cannot create tool " + id + ": " + error.what());
    }
    if (tool == nullptr) {
        throw RunError("cannot create tool " + id + ": not enough memory");
    }
    return tool;
}

}  // namespace

OperatorSession::OperatorSession(const Registry& record) : tool(CreateOperator(record))
{
    try {
        NotifyInitialValues();
    } catch (...) {
        delete tool;
        throw;
    }
}

OperatorSession::~OperatorSession()
{
    delete tool;
}

Input* OperatorSession::FindInput(const std::string& id) const
{
    for (const auto& input : tool->Inputs()) {
        if (id == input->Id().Text()) {
            return input.get();
        }
    }
    return nullptr;
}

void OperatorSession::Change(Input& input, Parameter* value)
{
    // The value is set before the notification, so the tool reads the new value when it is
    // notified.
    input.SetValue(value, kTime, 0, nullptr);
    tool->NotifyChanged(&input, value, kTime, nullptr);
}

void OperatorSession::NotifyInitialValues()
{
    for (const auto& input : tool->Inputs()) {
        const Recycled<Parameter> value(input->GetSource(kTime));
        tool->NotifyChanged(input.get(), value.get(), kTime, nullptr);
    }
}
