#include "host/OutputTarget.h"

#include "host/ImageFileFailures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// A relative link names a file from the link's own folder.
std::string LinkDestination(const std::string& link, const std::string& text)
{
    const size_t slash = link.rfind('/');
    if (text.rfind('/', 0) == 0 || slash == std::string::npos) {
        return text;
    }
    return link.substr(0, slash + 1) + text;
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

std::string FolderPart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
