/*
 * Entry point: parses the arguments after the program name, runs the chosen command, and turns
 * each kind of thrown error into a message on standard error plus an exit code.
 */
#include "host/HostErrors.h"
#include "host/commands/CommandLine.h"

#include <exception>
#include <iostream>
#include <new>

namespace {

int RunCommand(const CommandLine& line)
{
    // A help request is answered for whichever command was named, and that command is not run.
    if (line.help) {
        WriteStandardOutput(HelpText(line.command));
        return kExitSuccess;
    }
    switch (line.command) {
    case Command::Version:
        WriteStandardOutput(std::string("pellumbra ") + PELLUMBRA_VERSION + "\n");
        return kExitSuccess;
    case Command::List:
        return RunList(line);
    case Command::Controls:
        return RunControls(line);
    case Command::Render:
        return RunRender(line);
    case Command::Help:
        // A plain help command, like any value outside the cases listed, falls through to the
        // general help text.
        break;
    }
    WriteStandardOutput(HelpText(Command::Help));
    return kExitSuccess;
}

int Fail(int code, const char* message)
{
    std::cerr << "pellumbra: " << message << "\n";
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return RunCommand(ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const UsageError& error) {
        // Usage errors get their own exit code. The handlers are tried in order, so bad_alloc is
        // caught before the std::exception handler and gets its own wording.
        return Fail(kExitUsage, error.what());
    } catch (const RunError& error) {
        return Fail(kExitFailed, error.what());
    } catch (const std::bad_alloc&) {
        return Fail(kExitFailed, "not enough memory");
    } catch (const std::exception& error) {
        return Fail(kExitFailed, error.what());
    }
}
