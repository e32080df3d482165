#pragma once

// An engine whose control pointers lead to inputs that write down every show,
// hide and set-value call made on them, in order, so that the rules' calls
// can be counted and compared with hand-written sequences.

#include "engine/DofEngine.h"
#include "sdk/HostID.h"
#include "sdk/Input.h"
#include "sdk/Object.h"
#include "tool/Controls.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct SetCall {
    std::string id;
    double value;
    double time;
};

struct Journal {
    std::vector<std::string> shows;  // "show FStop", "hide FStop"; set-value calls appear as "set FStop"
    std::vector<SetCall> sets;
};

class RecordingInput : public Input {
public:
    RecordingInput(const char* id, Journal* journal)
        : Input(HostID(id, true), HostID(id, true), kControlsPage, TagList()), journal(journal)
    {
    }

    bool SetAttrs(const TagList& attributes) override
    {
        const Tag* shown = attributes.Find(kAttrShown);
        journal->shows.push_back(std::string(shown && shown->Integer() ? "show " : "hide ") + Id().Text());
        return Input::SetAttrs(attributes);
    }

    void SetValue(Parameter* value, double time, int flags, const TagList* tags) override
    {
        const auto* number = dynamic_cast<const Number*>(value);
        journal->shows.push_back(std::string("set ") + Id().Text());
        journal->sets.push_back({Id().Text(), number ? double(*number) : -1.0, time});
        if (failSetValue) {
            throw std::runtime_error("set-value refused");
        }
        Input::SetValue(value, time, flags, tags);
    }

    // Gives the input a value without writing it down.
    void Hold(double value)
    {
        AutoNumber number(value);
        Input::SetValue(number, 0.0, 0, nullptr);
    }
    void Hold(Parameter* value) { Input::SetValue(value, 0.0, 0, nullptr); }

    double Value() const
    {
        Parameter* value = GetSource(0.0);
        const auto* number = dynamic_cast<const Number*>(value);
        const double result = number ? double(*number) : -1.0;
        if (value) {
            value->Recycle();
        }
        return result;
    }

    bool failSetValue = false;

private:
    Journal* journal;
};

// Every control of the engine, holding the operator's defaults (the list of
// tool/Controls.h); "EnableDepth", when asked for, starts on.
struct RecordingControls {
    explicit RecordingControls(bool withEnableDepth)
    {
        for (const NumberControl* control : kOperatorControls) {
            Attach(*control, control->StartValue());
        }
        if (withEnableDepth) {
            Attach(kEnableDepth, 1.0);
        }
    }

    RecordingInput* operator[](Input* DofEngine::*field) const { return static_cast<RecordingInput*>(engine.*field); }

    // A change with a number, as the operator hands it on.
    void Notify(Input* DofEngine::*field, double value, double time = 0.0)
    {
        AutoNumber number(value);
        Notify(engine.*field, number, time);
    }
    void Notify(Input* input, Parameter* value, double time = 0.0)
    {
        engine.OnDepthControlChanged(input, value, time);
        engine.OnKernelStyleChanged(input, value, time);
    }

    Journal journal;
    DofEngine engine;
    std::vector<std::unique_ptr<RecordingInput>> inputs;

private:
    void Attach(const NumberControl& control, double value)
    {
        inputs.push_back(std::make_unique<RecordingInput>(control.id, &journal));
        inputs.back()->Hold(value);
        engine.*control.field = inputs.back().get();
    }
};
