#pragma once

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

// The part of a path up to its last slash, the slash included: "" for a bare
// name.
std::string FolderPart(const std::string& path);
