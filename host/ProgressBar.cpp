/*
 * Draws a text progress bar of processed chunks on a stream, redrawing one line in place with a
 * carriage return. Show and Clear share the visible flag and the last percentage under one mutex,
 * so reports from several threads do not interleave.
 */
#include "host/ProgressBar.h"

#include <unistd.h>

#include <string>

namespace {

constexpr int kBarWidth = 40;

}  // namespace

ProgressBar::ProgressBar(std::FILE* stream, bool enabled) : stream(stream), enabled(enabled)
{
}

void ProgressBar::Show(long done, long total)
{
    // A disabled bar or a zero total draws nothing, which also keeps the division below from
    // dividing by zero.
    if (!enabled || total <= 0) {
        return;
    }
    // A count at or past the total gives 100. For example, done 3 of total 8 gives 300 / 8 = 37
    // percent.
    const long percent = done >= total ? 100 : done * 100 / total;
    std::lock_guard<std::mutex> lock(mutex);
    // Redrawing only on a new percentage keeps frequent chunk reports from flooding the terminal.
    if (visible && percent == shownPercent) {
        return;
    }
    // At 37 percent this gives 37 x 40 / 100 = 14 '#' marks and 26 dots.
    const int filled = static_cast<int>(percent * kBarWidth / 100);
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '.');
    std::fprintf(stream, "\r[%s] %3ld%%  %ld/%ld chunks", bar.c_str(), percent, done, total);
    std::fflush(stream);
    visible = true;
    shownPercent = percent;
}

void ProgressBar::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (visible) {
        // The carriage return goes back to the line start, and the ANSI sequence erases to the end
        // of the line.
        std::fputs("\r\033[K", stream);
        std::fflush(stream);
        visible = false;
    }
}

bool ProgressBar::IsTerminal(std::FILE* stream)
{
    return isatty(fileno(stream)) == 1;
}
