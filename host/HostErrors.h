#pragma once

#include <stdexcept>

// Exit codes of the command-line host.
constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitAborted = 130;

// A mistake in the command line or in what it names (a missing file, an
// unknown control, a bad value): exit code 2. The message is one line that
// names the word or the file at fault.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The tool or the host could not finish the work (no tool could be created,
// the tool set no output, the output could not be written): exit code 1.
class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
