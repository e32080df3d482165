#include "host/PendingFile.h"

#include "host/ImageFileFailures.h"
#include "host/OutputTarget.h"
#include "host/RemovalOnSignal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The longest file name that common Linux file systems take.
constexpr size_t kLongestFileName = 255;

// "dir/name.ext" gives "dir/.name.<unique>.ext": hidden, in the target's
// folder, with the extension of the name given kept, so that the file still
// says what it is and the encoders that choose their variant by it (JPEG
// 2000) choose the one asked for. The stem is shortened where needed, so that
// any name that can be written can also be written under its temporary name.
std::string TemporaryName(const std::string& target, const std::string& path)
{
    const std::string folder = FolderPart(target);
    const std::string name = path.substr(FolderPart(path).size());
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string extension = hasExtension ? name.substr(dot) : "";
    const std::string unique = UniquePart();
    const size_t added = 2 + unique.size() + extension.size();
    const size_t room = added < kLongestFileName ? kLongestFileName - added : 0;
    const std::string stem = name.substr(0, std::min(hasExtension ? dot : name.size(), room));
    return folder + "." + stem + "." + unique + extension;
}

// Writes the whole block, going on after partial writes and interruptions;
// false with errno set when the system refuses.
bool WriteWhole(int descriptor, const unsigned char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Gives the file the owner and group of `status`, or failing that (only root
// may give a file away) the group, which its members may; whether either was
// given. A file left as it is stays this user's, as a new file would be.
bool TakeOwner(const std::string& file, const struct stat& status)
{
    return chown(file.c_str(), status.st_uid, status.st_gid) == 0
        || chown(file.c_str(), static_cast<uid_t>(-1), status.st_gid) == 0;
}

// A file that replaces another takes its owner where it can, and always its
// permissions, so that a private file stays private.
void TakeOwnerAndMode(const std::string& file, const std::string& replaced, const std::string& path)
{
    struct stat status;
    if (stat(replaced.c_str(), &status) != 0) {
        return;
    }
    TakeOwner(file, status);
    if (chmod(file.c_str(), status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) != 0) {
        FailToWrite(path, std::strerror(errno));
    }
}

}  // namespace

PendingFile::PendingFile(const std::string& path) : finalPath(path), targetPath(OutputTarget(path))
{
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string candidate = TemporaryName(targetPath, path);
        // 0666 lets the umask decide the permissions, as for any new file.
        const int descriptor = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            close(descriptor);
            temporaryPath = candidate;
            MarkForRemovalOnSignal(temporaryPath);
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
    UnmarkForRemovalOnSignal(temporaryPath);
}

void PendingFile::Write(const std::vector<unsigned char>& bytes)
{
    const int descriptor = open(temporaryPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor < 0) {
        FailToWrite(finalPath, std::strerror(errno));
    }
    const bool written = WriteWhole(descriptor, bytes.data(), bytes.size());
    const int writeError = errno;
    // close reports the errors of writes that the system deferred (NFS, quotas).
    const bool closed = close(descriptor) == 0;
    if (!written || !closed) {
        FailToWrite(finalPath, std::strerror(written ? errno : writeError));
    }
}

void PendingFile::Commit()
{
    TakeOwnerAndMode(temporaryPath, targetPath, finalPath);
    if (std::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
        FailToWrite(finalPath, std::strerror(errno));
    }
    committed = true;
}
