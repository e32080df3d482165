/*
 * Writes a tool's inputs and outputs as aligned text. ColumnsFor first measures the widest ID,
 * quoted name and type text over every input, image links included, so controls, links and outputs
 * share one set of column widths. PrintPages then prints each non-link input under a page heading,
 * PrintLinks prints the image links, and PrintControls adds the outputs in the ID column. Each row
 * ends with its details joined by "; ".
 */
#include "host/ControlListing.h"

#include "host/InputKinds.h"
#include "host/NumberText.h"
#include "host/OperatorSession.h"
#include "host/Wording.h"
#include "sdk/Operator.h"
#include "sdk/Recycled.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>

namespace {

// Widths in characters, each the longest text of its kind among the tool's inputs; they stay 0
// until ColumnsFor measures them.
struct Columns {
    size_t id = 0;
    size_t name = 0;
    size_t type = 0;
};

// Pads with spaces on the right and never cuts a longer text: Padded("ab", 4) gives "ab  ", and
// Padded("abcde", 4) gives "abcde".
std::string Padded(const std::string& text, size_t width)
{
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

std::string TypeText(const Input& input)
{
    // Image links get their own type word in place of the control type text.
    return IsImageLink(input) ? "image link" : input.ControlType().Text();
}

Columns ColumnsFor(const Operator& tool)
{
    Columns columns;
    for (const auto& input : tool.Inputs()) {
        columns.id = std::max(columns.id, std::string(input->Id().Text()).size());
        // The name is measured quoted, because PrintRow prints it quoted.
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
        // Anything above 0.5 counts as on: 1 gives "1 (on)" and 0 gives "0 (off)".
        return text + (value > 0.5 ? " (on)" : " (off)");
    }
    const std::vector<std::string> buttons = input.Buttons();
    // A button text is added only for a whole value that indexes a button. With buttons {"A",
    // "B"}, 1 gives "1 (B)", while 1.5, 2 and -1 get no text.
    if (IsMultiButton(input) && value >= 0.0 && value < static_cast<double>(buttons.size()) && value == std::floor(value)) {
        text += " (" + buttons[static_cast<size_t>(value)] + ")";
    }
    return text;
}

std::string CurrentValueText(const Input& input)
{
    // The value is read at the session's time. A Number is shown through ValueText, a Text is
    // quoted, and any other parameter or none gives "none".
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
    // A link counts as optional only when its tags hold kInputOptionalLink.
    return {input.Tags().Find(kInputOptionalLink) != nullptr ? "optional" : "required"};
}

std::vector<std::string> ControlDetails(const Input& input)
{
    // The current value always comes first. The default, limits and range end follow only when the
    // input declares them, then the buttons when there are any.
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
    for (size_t i = 0; i < details.size(); ++i) {
        // Details are separated by "; ", with nothing before the first.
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
    std::optional<std::string> page;
    for (const auto& input : tool.Inputs()) {
        if (IsImageLink(*input)) {
            continue;
        }
        // A heading is printed whenever the page differs from the previous control's, so a page
        // that recurs after another page gets a second heading.
        if (!page || *page != input->Page()) {
            page = input->Page();
            out << "\nPage " << Quoted(*page) << "\n";
        }
        PrintControl(*input, columns, out);
    }
}

void PrintLinks(const Operator& tool, const Columns& columns, std::ostream& out)
{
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
        // Outputs use the ID column's width, so their IDs line up with those of the controls and
        // links above.
        out << "  " << Padded(output->Id().Text(), columns.id) << "  " << Quoted(output->Name().Text()) << "\n";
    }
}
