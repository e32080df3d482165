#pragma once

#include "sdk/HostID.h"
#include "sdk/Input.h"
#include "sdk/Operator.h"
#include "tool/ControlTypes.h"

#include <cstddef>
#include <utility>

// Adds one input to the operator: display name, then ID, then the tag pairs
// with their closing 0. The two identifiers are temporaries that live only as
// long as the host's call.
template <class... Pairs>
Input* AddInputNamed(Operator* op, const char* name, const char* id, Pairs&&... pairs)
{
    return op->AddInput(HostID(name, true), HostID(id, true), std::forward<Pairs>(pairs)...);
}

// Adds a number slider whose pairs are its lower limit, range end and
// default, then the (tag, value) pairs of `flags`.
template <class... Flags>
Input* AddSlider(Operator* op, const char* name, const char* id, double lower, double rangeEnd, double defaultValue,
                 Flags&&... flags)
{
    return AddInputNamed(op, name, id,
        kInputDataType, NumberDataTypeID,
        kInputControlType, SliderControlID,
        kInputLowerLimit, lower,
        kInputRangeEnd, rangeEnd,
        kInputDefault, defaultValue,
        std::forward<Flags>(flags)...,
        0);
}

// Adds a multi-button control whose pairs are its default, one pair per
// button in button order, then the (tag, value) pairs of `flags`.
template <std::size_t Count, class... Flags>
Input* AddMultiButton(Operator* op, const char* name, const char* id, double defaultValue,
                      const char* const (&buttons)[Count], Flags&&... flags)
{
    TagList tags(kInputDataType, NumberDataTypeID, kInputControlType, MultiButtonControlID, kInputDefault,
                 defaultValue, 0);
    for (const char* button : buttons) {
        tags.Add(Tag(kInputButton, button));
    }
    const TagList flagPairs(std::forward<Flags>(flags)..., 0);
    for (const Tag& flag : flagPairs.Pairs()) {
        tags.Add(flag);
    }
    return op->AddInput(HostID(name, true), HostID(id, true), tags);
}
