#pragma once

#include <string>

// A file that appears under its name only when it is complete. It is written
// under a fresh temporary name in the same folder (so that the final rename
// cannot cross file systems) and renamed by Commit; a pending file that is
// never committed is removed when it goes.
class PendingFile {
public:
    // Creates the temporary file; throws ImageFileError naming `path` when
    // it cannot.
    explicit PendingFile(const std::string& path);
    ~PendingFile();

    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& FinalPath() const { return finalPath; }
    const std::string& TemporaryPath() const { return temporaryPath; }

    // Renames the temporary file to the final name, replacing any old file.
    void Commit();

private:
    std::string finalPath;
    std::string temporaryPath;
    bool committed = false;
};
