/*
 * Turns the program's argument words into a CommandLine and provides the help text for each
 * command. --help and --version anywhere before "--" return at once. Otherwise a single pass sorts
 * the words into options with their values, the command word and operands. The options are then
 * checked against the command and applied in the order given, and the operands are checked last,
 * because render's output check reads what the options set. Also writes text to standard output,
 * failing loudly when the write is lost.
 */
#include "host/commands/CommandLine.h"

#include "host/HostErrors.h"
#include "host/Wording.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// Appended to both the unknown-command and the no-command errors.
const char* const kCommandList = "the commands are list, controls and render";

// One option as given, split from its value.
struct GivenOption {
    // The part before any '=', so "--set=A=1" gives "--set".
    std::string name;
    // The text after the first '=' or the next word. It stays empty for a flag.
    std::string value;
};

// An option under each of its names. Only a multi-valued option may be
// given more than once, and a flag, which says the same each time; a second
// value of any other would leave the user guessing which one counts.
struct OptionRule {
    // Every spelling of one option, so "-o" and "--output" share one rule and count as the same
    // option in the twice-given check.
    std::vector<std::string> names;
    // When false, an inline "=value" is rejected, and the next word is never consumed.
    bool takesValue;
    bool repeatable;
    // The commands the option applies to. This is checked only after the whole line is read,
    // because the command word may come after the option.
    std::vector<Command> commands;
};

const std::vector<OptionRule>& OptionRules()
{
    // Built once on first use and shared by every lookup. Each name appears in one rule only, so
    // RuleFor's first match is the only match.
    static const std::vector<OptionRule> rules = {
        {{"--plugins"}, true, false, {Command::List, Command::Controls, Command::Render}},
        {{"--set"}, true, true, {Command::Controls, Command::Render}},
        {{"-o", "--output"}, true, false, {Command::Render}},
        {{"--depth"}, true, false, {Command::Render}},
        {{"--kernel"}, true, false, {Command::Render}},
        {{"--threads"}, true, false, {Command::Render}},
        {{"--quiet"}, false, true, {Command::Render}},
    };
    return rules;
}

bool IsOption(const std::string& word)
{
    // A lone "-" is not an option, so it can be a command word or an operand.
    return word.size() > 1 && word[0] == '-';
}

const char* CommandName(Command command)
{
    switch (command) {
    case Command::List:
        return "list";
    case Command::Controls:
        return "controls";
    case Command::Render:
        return "render";
    // Help and Version fall here and are named by the program name.
    default:
        return "pellumbra";
    }
}

bool NamesCommand(const std::string& word, Command& command)
{
    // Only the three working commands can be typed. Help and Version are reached only through
    // their options.
    for (Command candidate : {Command::List, Command::Controls, Command::Render}) {
        if (word == CommandName(candidate)) {
            command = candidate;
            return true;
        }
    }
    return false;
}

Command CommandNamed(const std::string& word)
{
    // The starting value is replaced whenever the word names a command.
    Command command = Command::Help;
    if (!NamesCommand(word, command)) {
        throw UsageError("unknown command " + Quoted(word) + "; " + kCommandList);
    }
    return command;
}

// The words before "--", where --help and --version count wherever they are.
std::vector<std::string> OptionArea(const std::vector<std::string>& arguments)
{
    // Only the first "--" counts. With none, the whole argument list is returned.
    const auto end = std::find(arguments.begin(), arguments.end(), "--");
    return std::vector<std::string>(arguments.begin(), end);
}

bool Contains(const std::vector<std::string>& words, std::initializer_list<const char*> names)
{
    // Matches whole words only, so "--help=x" is not taken for --help and fails later as an
    // unknown option.
    return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
        return std::any_of(names.begin(), names.end(), [&](const char* name) { return word == name; });
    });
}

// The command named among the words, for --help; Help when there is none.
Command CommandForHelp(const std::vector<std::string>& words)
{
    // The first word that names a command wins, so "pellumbra render --help" selects render's
    // help.
    for (const std::string& word : words) {
        Command command = Command::Help;
        if (NamesCommand(word, command)) {
            return command;
        }
    }
    return Command::Help;
}

const OptionRule& RuleFor(const std::string& name)
{
    // A linear search. The table is small, and it is searched once when an option is read and once
    // when it is applied.
    for (const OptionRule& rule : OptionRules()) {
        if (std::find(rule.names.begin(), rule.names.end(), name) != rule.names.end()) {
            return rule;
        }
    }
    // Unknown names fail as soon as they are read, before the command is known.
    throw UsageError("unknown option " + Quoted(name));
}

// Reads the option at `index` (and its value, inline or the next word),
// leaving `index` on its last word.
GivenOption ReadOption(const std::vector<std::string>& arguments, size_t& index)
{
    const std::string& word = arguments[index];
    // Splitting at the first '=' keeps later '=' in the value. With no '=', substr(0, npos) keeps
    // the whole word as the name.
    const size_t equals = word.find('=');
    GivenOption option{word.substr(0, equals), ""};
    const OptionRule& rule = RuleFor(option.name);
    if (equals != std::string::npos) {
        if (!rule.takesValue) {
            throw UsageError("option " + Quoted(option.name) + " takes no value");
        }
        // An inline value may be empty, as in "--output=". The path options reject that in
        // SetValue.
        option.value = word.substr(equals + 1);
    } else if (rule.takesValue) {
        // An option that takes a value cannot be the last word.
        if (index + 1 >= arguments.size()) {
            throw UsageError("option " + Quoted(option.name) + " needs a value");
        }
        // The next word is taken whatever it looks like, so "-o --" names an output file called
        // "--". Advancing index makes the caller's loop skip it.
        option.value = arguments[++index];
    }
    return option;
}

ControlAssignment ParseAssignment(const std::string& text)
{
    // The first '=' splits, so "A=b=c" gives the ID "A" and the value "b=c". An empty value is
    // allowed, but an empty ID such as "=5" is rejected.
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        throw UsageError("--set needs ID=VALUE, not " + Quoted(text));
    }
    return {text.substr(0, equals), text.substr(equals + 1)};
}

int ParseThreads(const std::string& text)
{
    // Requiring only digits rejects "+4", "-1", " 4" and "4x", which strtol would accept whole or
    // in part.
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Cleared first, so an ERANGE left by earlier code is not taken for this call's overflow.
    errno = 0;
    // An overflowing number such as twenty nines makes strtol return LONG_MAX with ERANGE, which
    // the next test rejects.
    const long count = digits ? std::strtol(text.c_str(), nullptr, 10) : 0;
    // Zero is rejected as well, so the count lies from 1 to kMaxThreads.
    if (!digits || errno != 0 || count < 1 || count > kMaxThreads) {
        throw UsageError("--threads needs a whole number from 1 to " + std::to_string(kMaxThreads) + ", not " + Quoted(text));
    }
    return static_cast<int>(count);
}

void SetValue(std::string& field, const GivenOption& option)
{
    // An empty value comes from "--depth=" or an empty next word. Rejecting it keeps an empty path
    // from reading as "not given".
    if (option.value.empty()) {
        throw UsageError("option " + Quoted(option.name) + " needs a value");
    }
    field = option.value;
}

void ApplyOption(CommandLine& line, const GivenOption& option)
{
    // The option is chosen by its spelling. RuleFor has already rejected unknown names, so every
    // name reaching here matches one branch.
    if (option.name == "--plugins") {
        SetValue(line.pluginFolder, option);
    } else if (option.name == "--set") {
        // Each --set adds one assignment, in the order given, and the assignments are applied in
        // that order later.
        line.assignments.push_back(ParseAssignment(option.value));
    } else if (option.name == "-o" || option.name == "--output") {
        SetValue(line.output, option);
    } else if (option.name == "--depth") {
        SetValue(line.depth, option);
    } else if (option.name == "--kernel") {
        SetValue(line.kernel, option);
    } else if (option.name == "--threads") {
        line.threads = ParseThreads(option.value);
    } else if (option.name == "--quiet") {
        // Repeating --quiet only sets the flag again, which is why its rule allows repeats.
        line.quiet = true;
    }
}

// Applies the options in the order given, after checking that each applies
// to the command and that no single-valued one comes twice.
void ApplyOptions(CommandLine& line, const std::vector<GivenOption>& options)
{
    // Keyed by rule address, so aliases of one option share an entry.
    std::set<const OptionRule*> given;
    for (const GivenOption& option : options) {
        const OptionRule& rule = RuleFor(option.name);
        // The command is known only here, after the whole line has been read.
        if (std::find(rule.commands.begin(), rule.commands.end(), line.command) == rule.commands.end()) {
            throw UsageError("option " + Quoted(option.name) + " does not apply to " + CommandName(line.command));
        }
        // The insert happens for every option, but only a rule that does not allow repeats turns a
        // second occurrence into an error.
        if (!given.insert(&rule).second && !rule.repeatable) {
            throw UsageError("option " + Quoted(option.name) + " is given twice");
        }
        ApplyOption(line, option);
    }
}

void ApplyOperands(CommandLine& line, const std::vector<std::string>& operands)
{
    // list takes no operand, while controls and render each take at most one.
    const size_t allowed = line.command == Command::List ? 0 : 1;
    if (operands.size() > allowed) {
        // operands[allowed] is the first word beyond those allowed, so it is the one reported.
        throw UsageError("unexpected argument " + Quoted(operands[allowed]));
    }
    if (line.command == Command::Render) {
        // An empty operand "" counts as missing.
        if (operands.empty() || operands[0].empty()) {
            throw UsageError("render needs an input file");
        }
        line.input = operands[0];
        // This test works only because ApplyOptions has already run and set the output from -o or
        // --output.
        if (line.output.empty()) {
            throw UsageError("render needs an output file: -o OUTPUT");
        }
    } else if (line.command == Command::Controls && !operands.empty()) {
        line.tool = operands[0];
    }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    const std::vector<std::string> optionArea = OptionArea(arguments);
    // Help is tested before version, so "--version --help" gives help.
    if (Contains(optionArea, {"--help", "-h"})) {
        line.help = true;
        // Returning here skips every other check, so mistakes elsewhere on the line are not
        // reported when help is asked for.
        line.command = CommandForHelp(optionArea);
        return line;
    }
    if (Contains(optionArea, {"--version"})) {
        line.command = Command::Version;
        return line;
    }

    std::vector<GivenOption> options;
    std::vector<std::string> operands;
    bool haveCommand = false;
    bool optionsEnded = false;
    // The index may also advance inside ReadOption, past an option's value word.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // After the first "--", every word is the command or an operand, even one starting with
        // '-', and a second "--" is an operand.
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && IsOption(word)) {
            options.push_back(ReadOption(arguments, i));
        } else if (!haveCommand) {
            line.command = CommandNamed(word);
            haveCommand = true;
        } else {
            operands.push_back(word);
        }
    }
    // Reached when the line holds only options, or nothing at all.
    if (!haveCommand) {
        throw UsageError(std::string("no command given; ") + kCommandList);
    }
    // Options come before operands because render's output check reads line.output.
    ApplyOptions(line, options);
    ApplyOperands(line, operands);
    return line;
}

namespace {

const char* const kProgramHelp =
    "Usage: pellumbra COMMAND [OPTIONS]\n"
    "Runs depth-of-field tools from plug-in modules on image files.\n"
    "\n"
    "Commands:\n"
    "  list                 every tool found in the plug-in folder\n"
    "  controls [TOOL]      a tool's pages, controls and links\n"
    "  render INPUT -o OUTPUT [OPTIONS]\n"
    "                       blur INPUT by its depth and write OUTPUT\n"
    "\n"
    "Options:\n"
    "  --plugins DIR        load plug-in modules from DIR instead of the build's folder\n"
    "  --help               show the help of a command (pellumbra render --help)\n"
    "  --version            show the version\n"
    "\n"
    "Exit codes: 0 output written, 1 the tool set no output, or the output or the\n"
    "standard output could not be written, 2 usage or input error, 130 aborted.\n";

const char* const kListHelp =
    "Usage: pellumbra list [--plugins DIR]\n"
    "Lists every tool found in the plug-in folder: ID, name, package, short name,\n"
    "description, build text, picture size and module.\n";

const char* const kControlsHelp =
    "Usage: pellumbra controls [TOOL] [--set ID=VALUE]... [--plugins DIR]\n"
    "Lists the control pages of TOOL (an ID or a name; by default\n"
    "morvanegroup.Pellumbra) in creation order, after a fresh creation: ID,\n"
    "display name, control type, current value, default, limits, range end,\n"
    "buttons, and whether the control is shown; then its image links and outputs.\n"
    "\n"
    "  --set ID=VALUE       edit a control first, as in render, to see what the\n"
    "                       tool makes of it (coupled values, shown and hidden controls)\n";

const char* const kRenderHelp =
    "Usage: pellumbra render INPUT -o OUTPUT [OPTIONS]\n"
    "Renders INPUT through the tool morvanegroup.Pellumbra and writes OUTPUT.\n"
    "Formats follow the file extensions (.exr, .tif, .png, .jpg, ...).\n"
    "\n"
    "  -o, --output FILE    the output image; written only when complete\n"
    "  --depth FILE         the depth map (link DepthMap); without it the depth\n"
    "                       comes from INPUT\n"
    "  --kernel FILE        a custom kernel shape, read from its red channel\n"
    "                       (link BlurImage)\n"
    "  --set ID=VALUE       set a control, in the order given; VALUE is a number,\n"
    "                       or a button text of a multi-button control\n"
    "                       (--set BlurStyle=Polygon); values beyond a control's\n"
    "                       limits are clamped with a warning\n"
    "  --threads N          worker threads for the blur (default: all cores)\n"
    "  --quiet              hide the tool's timing line\n"
    "  --plugins DIR        load plug-in modules from DIR\n"
    "\n"
    "Ctrl-C, SIGTERM or SIGHUP aborts the render: no output is written and the\n"
    "exit code is 130. Before the render starts it ends the command at once; once\n"
    "it has started, a second one does.\n"
    "See 'pellumbra controls' for the controls and their values.\n";

}  // namespace

// Help and Version both get the program help.
std::string HelpText(Command command)
{
    switch (command) {
    case Command::List:
        return kListHelp;
    case Command::Controls:
        return kControlsHelp;
    case Command::Render:
        return kRenderHelp;
    default:
        return kProgramHelp;
    }
}

// fwrite's count shows a short write, and fflush shows a write that failed only when the buffer
// was flushed. Either one throws.
void WriteStandardOutput(const std::string& text)
{
    // errno is read at once after the call that failed: a later flush of a
    // buffer that a failed write has emptied succeeds and says nothing.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        throw RunError(std::string("cannot write to standard output: ") + std::strerror(errno));
    }
}
