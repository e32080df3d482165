#pragma once

#include <string>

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
