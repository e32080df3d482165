#pragma once

#include <string>

// Why the file cannot be loaded as a plug-in module of this program, or an
// empty text when it can.
//
// The dynamic loader maps a module's segments straight from its file. A
// segment that the file does not hold whole (an install cut short) is mapped
// past the file's end, and the first touch of such a page ends the process
// with SIGBUS; a segment cut inside its last page loads with zeros in place
// of its data. So the file must be an ELF shared object of this program's
// class (32 or 64 bits), data encoding and machine, whose program header
// table and whose every segment's bytes lie inside the file.
std::string ModuleFileFault(const std::string& path);
