/*
 * Formats printf-style messages into one string and hands each one, under a process-wide lock, to
 * the sink set by SetConsole, or to standard error when no sink is set. The lock and the sink are
 * function-local statics, so each is built on its first use.
 */
#include "sdk/HostDoc.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex& ConsoleMutex()
{
    static std::mutex mutex;
    return mutex;
}

ConsoleSink& Sink()
{
    static ConsoleSink sink;
    return sink;
}

void WriteToStandardError(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// The whole message, however long.
bool Format(std::string& text, const char* format, va_list arguments)
{
    // A copy, because one vsnprintf call may use up a va_list, and the original is still needed
    // for the real write below.
    va_list measuring;
    va_copy(measuring, arguments);
    // A null buffer of size 0 makes vsnprintf return only the length it would write, without the
    // terminator; for example, "%d" with 12345 gives 5.
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length < 0) {
        return false;
    }
    // One more byte for the terminator that vsnprintf writes; the next resize drops it, so size()
    // is the message length.
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(&text[0], text.size(), format, arguments);
    text.resize(static_cast<size_t>(length));
    return true;
}

}  // namespace

void HostDoc::PrintF(int messageClass, const char* format, ...)
{
    if (!format) {
        return;
    }
    std::string text;
    va_list arguments;
    va_start(arguments, format);
    const bool formatted = Format(text, format, arguments);
    va_end(arguments);
    if (!formatted) {
        return;
    }
    // One line at a time, so that lines of worker threads never interleave.
    std::lock_guard<std::mutex> lock(ConsoleMutex());
    // The sink is read inside the lock, so SetConsole cannot replace it while a message is being
    // delivered.
    if (Sink()) {
        Sink()(messageClass, text);
    } else {
        WriteToStandardError(text);
    }
}

void HostDoc::SetConsole(ConsoleSink sink)
{
    std::lock_guard<std::mutex> lock(ConsoleMutex());
    Sink() = std::move(sink);
}
