#pragma once

class ProgressBar;

// While it lives, the tool's console lines go to standard error as the tool
// prints them, after the progress bar is taken off its line; with `quiet`,
// information lines (the timing line) are dropped and errors still shown.
class ConsoleRoute {
public:
    ConsoleRoute(bool quiet, ProgressBar& bar);
    ~ConsoleRoute();

    ConsoleRoute(const ConsoleRoute&) = delete;
    ConsoleRoute& operator=(const ConsoleRoute&) = delete;
};
