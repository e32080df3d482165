/*
 * Turns one command-line assignment into an edit of one control. FindControl looks up the ID and
 * refuses unknown IDs and image links. The value text is then parsed by the control's kind, and
 * LimitsOf and Clamped bring a number inside the control's range before session.Change applies it.
 * Text controls skip both parsing and limits.
 */
#include "host/ControlSetting.h"

#include "host/CommandLine.h"
#include "host/HostErrors.h"
#include "host/InputKinds.h"
#include "host/NumberText.h"
#include "host/OperatorSession.h"
#include "host/Wording.h"
#include "sdk/Input.h"
#include "sdk/Operator.h"
#include "sdk/Recycled.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>

namespace {

struct Limits {
    std::optional<double> lower;
    std::optional<double> upper;
};

// The IDs of every input that is not an image link, in creation order, for use in error messages.
std::string ControlIds(const Operator& tool)
{
    std::vector<std::string> ids;
    for (const auto& input : tool.Inputs()) {
        if (!IsImageLink(*input)) {
            ids.push_back(input->Id().Text());
        }
    }
    return JoinedList(ids);
}

Input& FindControl(OperatorSession& session, const std::string& id)
{
    Input* input = session.FindInput(id);
    if (input == nullptr) {
        throw UsageError("unknown control " + Quoted(id) + "; the controls are " + ControlIds(session.Tool()));
    }
    if (IsImageLink(*input)) {
        throw UsageError(Quoted(id) + " is an image link, not a control; the controls are " + ControlIds(session.Tool()));
    }
    return *input;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // Sizes are compared first, so a text never matches a button that merely starts with it.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// A whole text that is a finite number; a user cannot enter NaN or an
// infinity in a control either.
std::optional<double> ParseNumber(const std::string& text)
{
    // strtod would skip leading white space by itself. Refusing it here, and requiring end to
    // reach the text's end, means only a whole text counts: " 2" and "2x" are refused, "1e3" gives
    // 1000, and "inf" or "nan" are refused by isfinite.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double ButtonOrNumber(const Input& input, const std::string& text)
{
    const std::vector<std::string> buttons = input.Buttons();
    // Button texts are tried before numbers and give their index: with buttons {"A", "B"}, "b"
    // gives 1. A button whose text reads as a number therefore wins over the number.
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (EqualsIgnoringCase(text, buttons[i])) {
            return static_cast<double>(i);
        }
    }
    const std::optional<double> number = ParseNumber(text);
    if (!number) {
        throw UsageError("bad value " + Quoted(text) + " for " + input.Id().Text() + "; the buttons are " + JoinedList(buttons));
    }
    return *number;
}

double NumberOf(const Input& input, const std::string& text)
{
    const std::optional<double> number = ParseNumber(text);
    if (!number) {
        throw UsageError("bad value " + Quoted(text) + " for " + input.Id().Text() + "; it takes a number");
    }
    return *number;
}

Limits LimitsOf(const Input& input)
{
    if (IsMultiButton(input)) {
        const size_t buttons = input.Buttons().size();
        // The range runs from 0 to the last button index; with no buttons, both limits are 0.
        return {0.0, buttons == 0 ? 0.0 : static_cast<double>(buttons - 1)};
    }
    if (IsCheckbox(input)) {
        return {0.0, 1.0};
    }
    // Other controls are bounded only by what they declare, and either limit may be absent.
    return {DeclaredNumber(input, kInputLowerLimit), DeclaredNumber(input, kInputUpperLimit)};
}

double Clamped(const Input& input, double value, std::ostream& warnings)
{
    const Limits limits = LimitsOf(input);
    const char* side = nullptr;
    double limit = value;
    // The lower limit is checked first. With limits 0 to 10, -3 warns and gives 0, 12 warns and
    // gives 10, and 5 passes unchanged without a warning.
    if (limits.lower && value < *limits.lower) {
        side = "below its lower";
        limit = *limits.lower;
    } else if (limits.upper && value > *limits.upper) {
        side = "above its upper";
        limit = *limits.upper;
    }
    if (side != nullptr) {
        warnings << "pellumbra: warning: " << input.Id().Text() << "=" << NumberText(value) << " is " << side << " limit "
                 << NumberText(limit) << "; " << NumberText(limit) << " is used\n";
    }
    // limit starts as value, so the value comes back unchanged when no limit is crossed.
    return limit;
}

}  // namespace

void ApplyAssignment(OperatorSession& session, const ControlAssignment& assignment, std::ostream& warnings)
{
    Input& input = FindControl(session, assignment.id);
    if (IsTextControl(input)) {
        // The text is passed as given, with no parsing and no limits.
        const Recycled<Text> text(new Text(assignment.value.c_str()));
        session.Change(input, text.get());
        return;
    }
    // Only multi-button controls accept button texts; a checkbox takes any number, which is then
    // clamped to 0 to 1.
    const double typed = IsMultiButton(input) ? ButtonOrNumber(input, assignment.value) : NumberOf(input, assignment.value);
    const AutoNumber number(Clamped(input, typed, warnings));
    session.Change(input, number);
}
