#pragma once

#include <iosfwd>

class Operator;

// `pellumbra controls`: the operator's pages and inputs in creation order,
// one line per input (ID, display name, control type or "image link", current
// value, default, limits, range end, buttons, shown or hidden), then its
// outputs.
void PrintControls(const Operator& tool, std::ostream& out);
