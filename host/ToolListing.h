#pragma once

#include <iosfwd>

struct ToolEntry;

// One tool as `pellumbra list` shows it: ID, name, package, short name,
// description, build text, picture size and module file.
void PrintToolEntry(const ToolEntry& tool, std::ostream& out);
