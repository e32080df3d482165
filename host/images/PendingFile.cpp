#include "host/images/PendingFile.h"

#include "host/images/ImageFileFailures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// As many links as the system follows in one path before it gives up.
constexpr int kMostLinks = 40;

// The messages name the link's target where the name is a link.
[[noreturn]] void FailAtTarget(const std::string& path, const std::string& target, const std::string& what)
{
    FailToWrite(path, path == target ? "it " + what : "it links to " + target + ", which " + what);
}

[[noreturn]] void FailForFolder(const std::string& path, const std::string& target, int error)
{
    FailToWrite(path, (path == target ? "" : "it links to " + target + ": ") + std::strerror(error));
}

std::string LinkText(const std::string& link, const std::string& path)
{
    std::vector<char> text(256);
    for (;;) {
        const ssize_t length = readlink(link.c_str(), text.data(), text.size());
        if (length < 0) {
            FailToWrite(path, std::strerror(errno));
        }
        if (static_cast<size_t>(length) < text.size()) {
            return std::string(text.data(), static_cast<size_t>(length));
        }
        text.resize(text.size() * 2);
    }
}

// The part of a path up to its last slash, the slash included: "" for a bare
// name.
std::string FolderPart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A relative link names a file from the link's own folder.
std::string LinkDestination(const std::string& link, const std::string& text)
{
    return text.rfind('/', 0) == 0 ? text : FolderPart(link) + text;
}

std::string FollowLinks(const std::string& path)
{
    std::string current = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat status;
        if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current;
        }
        current = LinkDestination(current, LinkText(current, path));
    }
    FailToWrite(path, std::strerror(ELOOP));
}

}  // namespace

std::string OutputTarget(const std::string& path)
{
    const std::string target = FollowLinks(path);
    struct stat status;
    const bool exists = !target.empty() && stat(target.c_str(), &status) == 0;
    if (target.empty() || target.back() == '/' || (exists && S_ISDIR(status.st_mode))) {
        FailAtTarget(path, target, "is a folder");
    }
    if (exists && !S_ISREG(status.st_mode)) {
        FailAtTarget(path, target, "is not a regular file");
    }
    return target;
}

// With its final slash, a folder that is a file fails as "Not a directory"
// rather than as a folder that cannot be entered.
void CheckTargetFolder(const std::string& path, const std::string& target)
{
    const std::string part = FolderPart(target);
    const std::string folder = part.empty() ? "." : part;
    struct stat status;
    if (stat(folder.c_str(), &status) != 0 || access(folder.c_str(), W_OK | X_OK) != 0) {
        FailForFolder(path, target, errno);
    }
}

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler reads the mark");

// A path that the system accepts is shorter than PATH_MAX.
char markedPath[PATH_MAX];
std::atomic<bool> marked{false};

}  // namespace

void MarkForRemovalOnSignal(const std::string& path)
{
    marked.store(false);
    if (path.size() >= sizeof markedPath) {
        return;
    }
    std::memcpy(markedPath, path.c_str(), path.size() + 1);
    marked.store(true);
}

void UnmarkForRemovalOnSignal(const std::string& path)
{
    if (marked.load() && path == markedPath) {
        marked.store(false);
    }
}

void RemoveMarkedFile()
{
    if (marked.load()) {
        unlink(markedPath);
    }
}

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

// Writes the whole block at `offset`, going on after partial writes and
// interruptions; false with errno set when the system refuses.
bool WriteWholeAt(int descriptor, const unsigned char* data, size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t written = pwrite(descriptor, data, size, offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
        offset += written;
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
        descriptor = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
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
    if (descriptor >= 0) {
        close(descriptor);
    }
    if (!committed) {
        unlink(temporaryPath.c_str());
    }
    UnmarkForRemovalOnSignal(temporaryPath);
}

bool PendingFile::WriteAt(const void* data, size_t size, off_t offset)
{
    if (descriptor < 0 || writeError.load() != 0) {
        return false;
    }
    if (WriteWholeAt(descriptor, static_cast<const unsigned char*>(data), size, offset)) {
        return true;
    }
    int none = 0;
    writeError.compare_exchange_strong(none, errno);
    return false;
}

void PendingFile::FinishWriting()
{
    if (descriptor < 0) {
        return;
    }
    const bool closed = close(descriptor) == 0;
    const int closeError = errno;
    descriptor = -1;
    if (writeError.load() != 0) {
        FailToWrite(finalPath, std::strerror(writeError.load()));
    }
    if (!closed) {
        FailToWrite(finalPath, std::strerror(closeError));
    }
}

void PendingFile::Commit()
{
    FinishWriting();
    TakeOwnerAndMode(temporaryPath, targetPath, finalPath);
    if (std::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
        FailToWrite(finalPath, std::strerror(errno));
    }
    committed = true;
}
