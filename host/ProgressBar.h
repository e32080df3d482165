#pragma once

#include <cstdio>
#include <mutex>

// A one-line bar of the chunks done, redrawn in place on a terminal; it
// draws nothing when disabled (standard error is no terminal). Worker
// threads report to it at once, so every call takes its lock.
class ProgressBar {
public:
    ProgressBar(std::FILE* stream, bool enabled);

    // Redraws the bar when its shown percentage changes.
    void Show(long done, long total);

    // Takes the bar off its line, so that a console line can be printed
    // there; the next Show draws it again.
    void Clear();

    // Whether the stream is a terminal.
    static bool IsTerminal(std::FILE* stream);

private:
    std::FILE* stream;
    bool enabled;
    bool visible = false;
    long shownPercent = -1;
    std::mutex mutex;
};
