/*
 * Stores a script number with name, help and usage texts, turning null texts into empty ones;
 * ToScript and FromScript return the object unchanged.
 */
#include "sdk/Registry.h"

ScriptInfo::ScriptInfo(unsigned long number, const char* name, const char* help, const char* usage)
    : number(number), name(name ? name : ""), help(help ? help : ""), usage(usage ? usage : "")
{
}

ScriptInfo::~ScriptInfo() = default;

void* ScriptInfo::ToScript(void* object)
{
    return object;
}

void* ScriptInfo::FromScript(void* object)
{
    return object;
}
