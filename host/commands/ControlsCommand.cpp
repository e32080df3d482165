/*
 * Turns --set assignments into edits of a live operator and prints the operator's inputs and
 * outputs as a table. ApplyAssignment finds the input by ID and refuses image links. It then reads
 * the value by kind: text as it stands, a multi-button by button text or number, anything else as
 * a finite number. A number is clamped to the limits from LimitsOf, with a warning, before it goes
 * to OperatorSession::Change. PrintControls measures column widths over all inputs once, then
 * prints pages, links and outputs with those widths. RunControls applies every assignment before
 * listing, so values and shown or hidden states are those after the edits.
 */
#include "host/commands/ControlsCommand.h"

#include "host/HostErrors.h"
#include "host/Wording.h"
#include "host/commands/CommandLine.h"
#include "host/commands/OperatorSession.h"
#include "host/plugins/PluginFolder.h"
#include "sdk/Input.h"
#include "sdk/Operator.h"
#include "sdk/Recycled.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>

namespace {

bool Names(const HostID& id, const char* text)
{
    // Exact, case-sensitive comparison of an ID's text.
    return std::strcmp(id.Text(), text) == 0;
}

// What kind of input the tool declared, from its data and control types.
bool IsImageLink(const Input& input)
{
    return Names(input.DataType(), "Image");
}

bool IsTextControl(const Input& input)
{
    return Names(input.DataType(), "Text");
}

bool IsMultiButton(const Input& input)
{
    return Names(input.ControlType(), "MultiButtonControl");
}

bool IsCheckbox(const Input& input)
{
    return Names(input.ControlType(), "CheckboxControl");
}

// A number the tool declared under a tag (default, limit, range end), or
// nothing.
std::optional<double> DeclaredNumber(const Input& input, uint32_t tag)
{
    const Tag* pair = input.Tags().Find(tag);
    if (pair == nullptr || pair->Type() != TagType::Double) {
        return std::nullopt;
    }
    return pair->Double();
}

struct Limits {
    std::optional<double> lower;
    std::optional<double> upper;
};

// The IDs of all inputs that are not image links, in creation order, joined for the error messages
// of FindControl.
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

// Compares byte by byte after tolower; the unsigned char casts keep bytes above 127 from reaching
// tolower as negative values.
bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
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
    // strtod skips leading whitespace and stops at trailing text, so " 2" is refused here and "2 "
    // is refused by the end check. "1e999" overflows to infinity and "nan" parses as NaN; isfinite
    // refuses both.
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

// Button texts are tried first, so with buttons "Disc" and "Polygon" the text "polygon" gives 1.0.
// A text matching no button is read as a number, which may lie between buttons (0.5) or beyond
// them; only Clamped then bounds it.
double ButtonOrNumber(const Input& input, const std::string& text)
{
    const std::vector<std::string> buttons = input.Buttons();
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
        // With no buttons, both limits are 0 and any number clamps to 0; the check also keeps
        // buttons - 1 from wrapping around on an unsigned size.
        return {0.0, buttons == 0 ? 0.0 : static_cast<double>(buttons - 1)};
    }
    if (IsCheckbox(input)) {
        return {0.0, 1.0};
    }
    // Other controls use only their declared limits. A missing or non-Double tag leaves that side
    // unbounded.
    return {DeclaredNumber(input, kInputLowerLimit), DeclaredNumber(input, kInputUpperLimit)};
}

// The lower limit is checked first. With limits 0 and 10, a value of 12 writes "X=12 is above its
// upper limit 10; 10 is used" and returns 10; a value inside the limits comes back unchanged, with
// no warning.
double Clamped(const Input& input, double value, std::ostream& warnings)
{
    const Limits limits = LimitsOf(input);
    const char* side = nullptr;
    double limit = value;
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
    return limit;
}

}  // namespace

// A text control is matched before any number parsing, so every text, even an empty one, is
// accepted for it.
void ApplyAssignment(OperatorSession& session, const ControlAssignment& assignment, std::ostream& warnings)
{
    Input& input = FindControl(session, assignment.id);
    if (IsTextControl(input)) {
        const Recycled<Text> text(new Text(assignment.value.c_str()));
        session.Change(input, text.get());
        return;
    }
    const double typed = IsMultiButton(input) ? ButtonOrNumber(input, assignment.value) : NumberOf(input, assignment.value);
    const AutoNumber number(Clamped(input, typed, warnings));
    session.Change(input, number);
}

namespace {

// The widest ID, quoted name and type text over all inputs. Output IDs reuse the ID width, but
// Padded never cuts a longer one.
struct Columns {
    size_t id = 0;
    size_t name = 0;
    size_t type = 0;
};

std::string Padded(const std::string& text, size_t width)
{
    // Adds spaces up to the width; a text already that wide or wider comes back unchanged.
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

std::string TypeText(const Input& input)
{
    return IsImageLink(input) ? "image link" : input.ControlType().Text();
}

Columns ColumnsFor(const Operator& tool)
{
    Columns columns;
    for (const auto& input : tool.Inputs()) {
        columns.id = std::max(columns.id, std::string(input->Id().Text()).size());
        columns.name = std::max(columns.name, Quoted(input->Name().Text()).size());
        columns.type = std::max(columns.type, TypeText(*input).size());
    }
    return columns;
}

// A number with what it means for the control: its button, or on and off.
std::string ValueText(const Input& input, double value)
{
    std::string text = NumberText(value);
    if (IsCheckbox(input)) {
        return text + (value > 0.5 ? " (on)" : " (off)");
    }
    const std::vector<std::string> buttons = input.Buttons();
    if (IsMultiButton(input) && value >= 0.0 && value < static_cast<double>(buttons.size()) && value == std::floor(value)) {
        text += " (" + buttons[static_cast<size_t>(value)] + ")";
    }
    return text;
}

std::string CurrentValueText(const Input& input)
{
    // The value at the session's time. A Number goes through ValueText, a Text is quoted, and
    // anything else gives "none"; dynamic_cast of a null pointer yields null.
    const Recycled<Parameter> value(input.GetSource(OperatorSession::kTime));
    if (const auto* number = dynamic_cast<const Number*>(value.get())) {
        return ValueText(input, *number);
    }
    if (const auto* text = dynamic_cast<const Text*>(value.get())) {
        return Quoted(text->Value());
    }
    return "none";
}

std::vector<std::string> LinkDetails(const Input& input)
{
    // Any optional-link tag makes the link optional, whatever the tag's value.
    return {input.Tags().Find(kInputOptionalLink) != nullptr ? "optional" : "required"};
}

// The listed limits are the declared tags, not those LimitsOf derives, so a checkbox shows no 0 to
// 1 unless the tool declared them. Only Double tags appear.
std::vector<std::string> ControlDetails(const Input& input)
{
    std::vector<std::string> details = {"value " + CurrentValueText(input)};
    if (const std::optional<double> byDefault = DeclaredNumber(input, kInputDefault)) {
        details.push_back("default " + ValueText(input, *byDefault));
    }
    if (const std::optional<double> lower = DeclaredNumber(input, kInputLowerLimit)) {
        details.push_back("lower limit " + NumberText(*lower));
    }
    if (const std::optional<double> upper = DeclaredNumber(input, kInputUpperLimit)) {
        details.push_back("upper limit " + NumberText(*upper));
    }
    if (const std::optional<double> rangeEnd = DeclaredNumber(input, kInputRangeEnd)) {
        details.push_back("range end " + NumberText(*rangeEnd));
    }
    const std::vector<std::string> buttons = input.Buttons();
    if (!buttons.empty()) {
        details.push_back("buttons " + JoinedList(buttons));
    }
    return details;
}

void PrintRow(const Input& input, const Columns& columns, const std::vector<std::string>& details, std::ostream& out)
{
    out << "  " << Padded(input.Id().Text(), columns.id) << "  " << Padded(Quoted(input.Name().Text()), columns.name)
        << "  " << Padded(TypeText(input), columns.type) << "  ";
    // Details are joined by "; ", with none after the last.
    for (size_t i = 0; i < details.size(); ++i) {
        out << (i == 0 ? "" : "; ") << details[i];
    }
    out << "\n";
}

void PrintControl(const Input& input, const Columns& columns, std::ostream& out)
{
    std::vector<std::string> details = ControlDetails(input);
    details.push_back(input.IsShown() ? "shown" : "hidden");
    PrintRow(input, columns, details, out);
}

// The controls page by page, in creation order. Image links are added on a
// page like the controls, but they are no control of it: they are listed
// apart.
void PrintPages(const Operator& tool, const Columns& columns, std::ostream& out)
{
    // A page header is printed each time a control's page differs from the previous control's
    // page. A page whose controls are not consecutive therefore gets its header again.
    std::optional<std::string> page;
    for (const auto& input : tool.Inputs()) {
        if (IsImageLink(*input)) {
            continue;
        }
        if (!page || *page != input->Page()) {
            page = input->Page();
            out << "\nPage " << Quoted(*page) << "\n";
        }
        PrintControl(*input, columns, out);
    }
}

void PrintLinks(const Operator& tool, const Columns& columns, std::ostream& out)
{
    // The Links and Outputs headings are printed even when the tool has none.
    out << "\nLinks\n";
    for (const auto& input : tool.Inputs()) {
        if (IsImageLink(*input)) {
            PrintRow(*input, columns, LinkDetails(*input), out);
        }
    }
}

}  // namespace

void PrintControls(const Operator& tool, std::ostream& out)
{
    out << "Tool " << tool.GetRegistry()->Id().Text() << "\n";
    const Columns columns = ColumnsFor(tool);
    PrintPages(tool, columns, out);
    PrintLinks(tool, columns, out);
    out << "\nOutputs\n";
    for (const auto& output : tool.Outputs()) {
        out << "  " << Padded(output->Id().Text(), columns.id) << "  " << Quoted(output->Name().Text()) << "\n";
    }
}

int RunControls(const CommandLine& line)
{
    // Folder messages and assignment warnings go to standard error, so standard output carries
    // only the listing.
    const PluginFolder plugins(PluginFolderPath(line.pluginFolder), std::cerr);
    const ToolEntry& tool = plugins.Find(line.tool.empty() ? kDefaultTool : line.tool);
    OperatorSession session(*tool.record);
    for (const ControlAssignment& assignment : line.assignments) {
        ApplyAssignment(session, assignment, std::cerr);
    }
    std::ostringstream listing;
    PrintControls(session.Tool(), listing);
    WriteStandardOutput(listing.str());
    return kExitSuccess;
}
