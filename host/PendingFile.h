#pragma once

#include <string>
#include <vector>

// A file that appears under its name only when it is complete. It is written
// under a fresh temporary name in the folder of its target (so that the final
// rename cannot cross file systems) and renamed onto the target by Commit; a
// pending file that is never committed is removed when it goes, or by a
// signal handler that ends the program (see RemovalOnSignal). The target is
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

    // Makes `bytes` the temporary file's whole content. Every write is
    // checked, so that a full disk or an I/O error is never taken for a
    // complete file; throws ImageFileError naming the final path.
    void Write(const std::vector<unsigned char>& bytes);

    // Renames the temporary file onto the target, replacing any old file,
    // whose owner, group and permissions it takes as far as this user may
    // give them (the permissions always); a new file keeps those that the
    // umask gave it.
    void Commit();

private:
    std::string finalPath;
    std::string targetPath;
    std::string temporaryPath;
    bool committed = false;
};
