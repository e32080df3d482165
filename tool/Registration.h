#pragma once

#include "sdk/HostID.h"
#include "sdk/Registry.h"

#include <array>

// The module's static objects, built while it loads in the order they are
// defined (tool/Registration.cpp: the eight type IDs, then the script
// description, the tool's ID and the record) and destroyed in the reverse
// order, so that the record leaves the class list before the ID and the
// script description it points to go.

// The host's control and data types, which the control pages and the links
// name (tool/DofEngineControls.cpp).
extern const HostID SliderControlID;
extern const HostID ColorControlID;
extern const HostID CheckboxControlID;
extern const HostID MultiButtonControlID;
extern const HostID TextEditControlID;
extern const HostID ImageDataTypeID;
extern const HostID NumberDataTypeID;
extern const HostID TextDataTypeID;

// The tool's script description. A script sees the operator as it is, so
// both conversions hand back the pointer they are given. Destroyed through
// ScriptInfo's own (non-virtual) destructor: it adds no data.
class PellumbraScriptInfo : public ScriptInfo {
public:
    PellumbraScriptInfo(unsigned long number, const char* name, const char* help, const char* usage)
        : ScriptInfo(number, name, help, usage)
    {
    }

    void* ToScript(void* object) override { return IdentityCast(object); }
    void* FromScript(void* object) override { return IdentityCast(object); }

    static void* IdentityCast(void* object) { return object; }
};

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
