#pragma once

#include <iosfwd>

class Operator;

// `pellumbra controls`: the operator's control pages in creation order, one
// line per control (ID, display name, control type, current value, default,
// limits, range end, buttons, shown or hidden), then its image links
// (required or optional) and its outputs.
void PrintControls(const Operator& tool, std::ostream& out);
