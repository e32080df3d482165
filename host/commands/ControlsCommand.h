#pragma once

#include <iosfwd>

class Operator;
class OperatorSession;
struct ControlAssignment;

// The tool's controls on the command line: set by --set (controls and render)
// and listed by `pellumbra controls` (RunControls, declared with the other
// commands in CommandLine.h).

// Sets the control that the assignment's ID names, as a user edits it. A
// number control takes a finite number; a multi-button control also one of
// its button texts, in any case ("polygon"). A number beyond the control's
// lower or upper limit (for a multi-button control its first or last button,
// for a checkbox 0 or 1) is clamped, with a warning on `warnings`. A text
// control takes the text as it is. Throws UsageError for an unknown ID, an
// image link or a bad value; the message lists the valid IDs or buttons.
void ApplyAssignment(OperatorSession& session, const ControlAssignment& assignment, std::ostream& warnings);

// `pellumbra controls`: the operator's control pages in creation order, one
// line per control (ID, display name, control type, current value, default,
// limits, range end, buttons, shown or hidden), then its image links
// (required or optional) and its outputs.
void PrintControls(const Operator& tool, std::ostream& out);
