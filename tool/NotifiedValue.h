#pragma once

#include "sdk/Input.h"
#include "sdk/Object.h"

#include <optional>

// The number a control's value holds; nothing for a null value or a value
// that is not a number, so that a rule meeting either can leave everything
// as it is instead of reading a wrong object.
std::optional<double> NumberOf(Parameter* value);

// An input's value at a time, got with Input::GetSource and given back with
// Object::Recycle when the holder goes, also when a host call throws.
class SourceValue {
public:
    SourceValue(const Input* input, double time) : value(input->GetSource(time)) {}
    ~SourceValue()
    {
        if (value) {
            value->Recycle();
        }
    }

    SourceValue(const SourceValue&) = delete;
    SourceValue& operator=(const SourceValue&) = delete;

    std::optional<double> AsNumber() const { return NumberOf(value); }

private:
    Parameter* value;
};
