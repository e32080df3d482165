#pragma once

#include <functional>
#include <string>

// Message classes of the console.
constexpr int kConsoleInfo = 40;
constexpr int kConsoleError = 60;

using ConsoleSink = std::function<void(int messageClass, const std::string& text)>;

// An operator's document: where its console lines go.
class HostDoc {
public:
    // One console message, printf-formatted.
    void PrintF(int messageClass, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Where every document's lines go: standard error unless the host sets a
    // sink of its own (tests capture the lines this way). Lines reach the sink
    // one at a time, under a lock: a sink must not print to the console.
    static void SetConsole(ConsoleSink sink);
};
