/*
 * Formats the shortest round-trip form of a double; 64 characters are always enough.
 */
#include "host/NumberText.h"

#include <charconv>

std::string NumberText(double value)
{
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
