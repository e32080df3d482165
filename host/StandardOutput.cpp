#include "host/StandardOutput.h"

#include "host/HostErrors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void WriteStandardOutput(const std::string& text)
{
    // errno is read at once after the call that failed: a later flush of a
    // buffer that a failed write has emptied succeeds and says nothing.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        throw RunError(std::string("cannot write to standard output: ") + std::strerror(errno));
    }
}
