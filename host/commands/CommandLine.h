#pragma once

#include <string>
#include <vector>

enum class Command { Help, Version, List, Controls, Render };

// One --set: a control's ID and the value text as the user typed it.
struct ControlAssignment {
    std::string id;
    std::string value;
};

// What the command line asks for. With `help` set, the command's help is
// wanted and nothing else is checked.
struct CommandLine {
    Command command = Command::Help;
    bool help = false;
    std::string pluginFolder;  // empty: the default folder
    std::string tool;          // empty: the default tool
    std::string input;
    std::string output;
    std::string depth;
    std::string kernel;
    std::vector<ControlAssignment> assignments;
    int threads = 0;  // 0: the host's default
    bool quiet = false;
};

// The highest worker count --threads takes.
constexpr int kMaxThreads = 1024;

// Parses the arguments that follow the program name. Options may stand
// anywhere after the command, as "--name value" or "--name=value"; "--" ends
// the options. Throws UsageError naming the word at fault.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The help text of a command (Command::Help: the program's).
std::string HelpText(Command command);

// The three commands of the host; each returns the program's exit code and
// reports failures by throwing UsageError or RunError.
int RunList(const CommandLine& line);      // ListCommand.cpp
int RunControls(const CommandLine& line);  // ControlsCommand.cpp
int RunRender(const CommandLine& line);    // RenderCommand.cpp

// Writes the text to standard output and flushes it there, so that a
// command's result that cannot be written (a full disk, a closed stream) is
// an error, not a success with the result lost. Throws RunError with the
// system's reason.
void WriteStandardOutput(const std::string& text);
