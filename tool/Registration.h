#pragma once

#include "sdk/HostID.h"
#include "sdk/Registry.h"
#include "tool/PellumbraScriptInfo.h"

#include <array>

// The module's static objects, built while it loads in the order they are
// defined (the eight type IDs of ControlTypes.h, then these three) and
// destroyed in the reverse order, so that the record leaves the class list
// before the ID and the script description it points to go.
extern PellumbraScriptInfo PellumbraScriptInfoInstance;
extern const HostID PellumbraClassID;
extern Registry PellumbraRegistry;

// "Built: Mmm dd yyyy" from a compiler date "Mmm dd yyyy", whose day of one
// digit comes padded with a space ("Dec  4 2026"); the record shows the
// day with two digits ("Built: Dec 04 2026").
constexpr std::array<char, 19> BuildText(const char (&date)[12])
{
    std::array<char, 19> text{'B', 'u', 'i', 'l', 't', ':', ' '};
    for (int i = 0; i < 11; ++i) {
        text[7 + i] = date[i];
    }
    if (text[7 + 4] == ' ') {
        text[7 + 4] = '0';
    }
    text[18] = '\0';
    return text;
}
