#pragma once

#include <iosfwd>

class OperatorSession;
struct ControlAssignment;

// Sets the control that the assignment's ID names, as a user edits it. A
// number control takes a finite number; a multi-button control also one of
// its button texts, in any case ("polygon"). A number beyond the control's
// lower or upper limit (for a multi-button control its first or last button,
// for a checkbox 0 or 1) is clamped, with a warning on `warnings`. A text
// control takes the text as it is. Throws UsageError for an unknown ID, an
// image link or a bad value; the message lists the valid IDs or buttons.
void ApplyAssignment(OperatorSession& session, const ControlAssignment& assignment, std::ostream& warnings);
