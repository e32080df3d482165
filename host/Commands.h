#pragma once

struct CommandLine;

// The three commands of the host; each returns the program's exit code and
// reports failures by throwing UsageError or RunError.
int RunList(const CommandLine& line);
int RunControls(const CommandLine& line);
int RunRender(const CommandLine& line);

