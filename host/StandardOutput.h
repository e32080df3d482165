#pragma once

#include <string>

// Writes the text to standard output and flushes it there, so that a
// command's result that cannot be written (a full disk, a closed stream) is
// an error, not a success with the result lost. Throws RunError with the
// system's reason.
void WriteStandardOutput(const std::string& text);
