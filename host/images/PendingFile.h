#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <string>

// Where the bytes written under an output name go. A name that is a symbolic
// link is written through, as `cp` writes: the file at the end of its chain
// of links (each relative link read from its own folder) is replaced, or
// created where it does not exist yet, and the links stay as they are. So a
// link to a rendered shot is kept, and the shot it names is the one renewed.

// The file that writing `path` replaces or creates: `path` itself unless it
// is a link. Throws ImageFileError naming `path` for a loop of links, or for
// a target that is a folder or anything else but a regular file (a device
// such as /dev/full, a pipe), which no image file may replace.
std::string OutputTarget(const std::string& path);

// Throws ImageFileError naming `path`, with the system's reason ("No such
// file or directory", "Not a directory", "Permission denied"), unless the
// folder of `target` is a folder in which files can be made.
void CheckTargetFolder(const std::string& path, const std::string& target);

// A file that appears under its name only when it is complete. It is written
// under a fresh temporary name in the folder of its target (so that the final
// rename cannot cross file systems), through WriteAt or by a writer that
// opens the temporary name itself, and renamed onto the target by Commit; a
// pending file that is never committed is removed when it goes, or by a
// signal handler that ends the program (see RemoveMarkedFile). The target is
// the name itself, or, for a symbolic link, the file that the link leads to
// (see OutputTarget).
class PendingFile {
public:
    // Creates the temporary file; throws ImageFileError naming `path` when
    // it cannot, or when `path` may not be replaced (see OutputTarget).
    explicit PendingFile(const std::string& path);
    ~PendingFile();

    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& FinalPath() const { return finalPath; }
    const std::string& TemporaryPath() const { return temporaryPath; }

    // Writes `size` bytes at `offset` of the temporary file, going on after
    // partial writes and interruptions; any number of threads may write at
    // once. Every write is checked, so that a full disk or an I/O error is
    // never taken for a complete file: the first failure is kept for
    // FinishWriting, and the writes after it are skipped. False once a
    // write has failed.
    bool WriteAt(const void* data, size_t size, off_t offset);

    // Closes the temporary file; throws ImageFileError naming the final path
    // with the system's reason when a write failed, or when closing reports
    // a write that the system deferred (NFS, quotas). Called by Commit when
    // not called before.
    void FinishWriting();

    // Renames the temporary file onto the target, replacing any old file,
    // whose owner, group and permissions it takes as far as this user may
    // give them (the permissions always); a new file keeps those that the
    // umask gave it.
    void Commit();

private:
    std::string finalPath;
    std::string targetPath;
    std::string temporaryPath;
    // Open for writing from its creation to FinishWriting; -1 after.
    int descriptor = -1;
    // The errno of the first failed write; 0 while none failed.
    std::atomic<int> writeError{0};
    bool committed = false;
};

// The file that the program removes on its way out when a signal handler
// ends it: the temporary file of an output being written, which would else
// be left behind. One file at a time; its path is kept in a static buffer
// that a handler reads without a lock or an allocation.

// Marks the file for removal, in place of any marked before.
void MarkForRemovalOnSignal(const std::string& path);

// Takes the mark off, if `path` holds it.
void UnmarkForRemovalOnSignal(const std::string& path);

// For a signal handler: removes the marked file, if any. Async-signal-safe.
void RemoveMarkedFile();
