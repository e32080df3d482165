/*
 * Keeps one path in a fixed buffer, guarded by a lock-free atomic flag, so that a signal handler
 * can unlink it.
 */
#include "host/RemovalOnSignal.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler reads the mark");

// A path that the system accepts is shorter than PATH_MAX.
char markedPath[PATH_MAX];
std::atomic<bool> marked{false};

}  // namespace

void MarkForRemovalOnSignal(const std::string& path)
{
    // The mark is dropped before the copy, so a handler that runs mid-copy never unlinks a
    // half-written path.
    marked.store(false);
    if (path.size() >= sizeof markedPath) {
        // A path too long for the buffer leaves nothing marked, not even the earlier mark.
        return;
    }
    std::memcpy(markedPath, path.c_str(), path.size() + 1);
    marked.store(true);
}

void UnmarkForRemovalOnSignal(const std::string& path)
{
    // Only the holder of the mark can clear it. Another path leaves the mark in place.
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
