#include "host/PendingFile.h"

#include "host/ImageFileFailures.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// A name part that no other pending file of this or another process uses at
// the same time: the process, a counter and the clock.
std::string UniquePart()
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    char text[64];
    std::snprintf(text, sizeof text, "%ld-%u-%llx", static_cast<long>(getpid()), counter++,
                  static_cast<unsigned long long>(ticks) & 0xffffffULL);
    return text;
}

// "dir/name.ext" gives "dir/.name.<unique>.ext": hidden, in the same folder,
// with the extension kept so that the file still says what it is.
std::string TemporaryName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size());
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : "";
    return folder + "." + stem + "." + UniquePart() + extension;
}

}  // namespace

PendingFile::PendingFile(const std::string& path) : finalPath(path)
{
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string candidate = TemporaryName(path);
        // 0666 lets the umask decide the permissions, as for any new file.
        const int descriptor = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            close(descriptor);
            temporaryPath = candidate;
            return;
        }
        if (errno != EEXIST) {
            FailToWrite(path, std::strerror(errno));
        }
    }
    FailToWrite(path, "no free temporary name in its folder");
}

PendingFile::~PendingFile()
{
    if (!committed) {
        unlink(temporaryPath.c_str());
    }
}

void PendingFile::Commit()
{
    if (std::rename(temporaryPath.c_str(), finalPath.c_str()) != 0) {
        FailToWrite(finalPath, std::strerror(errno));
    }
    committed = true;
}
