/*
 * Holds, for one evaluation time, the parameter values captured from an operator's inputs and the
 * images made for its outputs, both keyed by pointer. The request keeps one reference to each
 * value and image, and recycles it when it is replaced or the request is destroyed. TakeOutput
 * passes that reference to the caller.
 */
#include "sdk/Request.h"

#include "sdk/Image.h"
#include "sdk/Operator.h"

Request::Request(double time) : time(time) {}

Request::~Request()
{
    // Capture may store null values; SetOutput stores only non-null images.
    for (auto& entry : values) {
        if (entry.second) {
            entry.second->Recycle();
        }
    }
    for (auto& entry : outputs) {
        entry.second->Recycle();
    }
}

Parameter* Request::ValueOf(const Input* input) const
{
    const auto found = values.find(input);
    return found == values.end() ? nullptr : found->second;
}

void Request::Capture(const Input* input, Parameter* value)
{
    // Takes the new reference before dropping the old, so recapturing the same value never
    // recycles it away.
    if (value) {
        value->Use();
    }
    Parameter*& held = values[input];
    if (held) {
        held->Recycle();
    }
    held = value;
}

void Request::CaptureInputs(const Operator& op)
{
    for (const auto& input : op.Inputs()) {
        Parameter* value = input->GetSource(time);
        Capture(input.get(), value);
        // Capture took its own reference, so this one is released.
        if (value) {
            value->Recycle();
        }
    }
}

Image* Request::OutputOf(const Output* output) const
{
    const auto found = outputs.find(output);
    return found == outputs.end() ? nullptr : found->second;
}

Image* Request::TakeOutput(const Output* output)
{
    const auto found = outputs.find(output);
    if (found == outputs.end()) {
        return nullptr;
    }
    Image* image = found->second;
    outputs.erase(found);
    return image;
}

void Request::SetOutput(const Output* output, Image* image)
{
    // Removing first means a null image simply clears the output.
    Image* previous = TakeOutput(output);
    if (previous) {
        previous->Recycle();
    }
    if (image) {
        outputs[output] = image;
    }
}
