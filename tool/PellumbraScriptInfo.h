#pragma once

#include "sdk/Registry.h"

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
