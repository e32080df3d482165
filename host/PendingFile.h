#pragma once

#include <string>
#include <vector>

// A file that appears under its name only when it is complete. It is written
// under a fresh temporary name in the same folder (so that the final rename
// cannot cross file systems) and renamed by Commit; a pending file that is
// never committed is removed when it goes, or by a signal handler that ends
// the program (see RemovalOnSignal).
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

    // Makes `bytes` the temporary file's whole content. Every write is
    // checked, so that a full disk or an I/O error is never taken for a
    // complete file; throws ImageFileError naming the final path.
    void Write(const std::vector<unsigned char>& bytes);

    // Renames the temporary file to the final name, replacing any old file.
    void Commit();

private:
    std::string finalPath;
    std::string temporaryPath;
    bool committed = false;
};
