#pragma once

#include "engine/ControlValue.h"
#include "sdk/Input.h"
#include "sdk/Object.h"

#include <optional>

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

    // Nothing when the input holds no number, so that a rule meeting one can
    // leave everything as it is.
    std::optional<double> AsNumber() const { return NumberOf(value); }

private:
    Parameter* value;
};
