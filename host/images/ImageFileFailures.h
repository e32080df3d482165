#pragma once

#include "host/images/ImageFiles.h"

#include <string>

// The one-line messages of ImageFileError.
[[noreturn]] inline void FailToRead(const std::string& path, const std::string& why)
{
    throw ImageFileError("cannot read " + path + ": " + why);
}

[[noreturn]] inline void FailToWrite(const std::string& path, const std::string& why)
{
    throw ImageFileError("cannot write " + path + ": " + why);
}

// OpenImageIO's messages may run over several lines.
inline std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}
