#pragma once

#include <string>

// An identifier the host hands around by value: links, controls, control and
// data types, tools. Every distinct text is interned once for the life of the
// process, so a HostID is a single pointer: copying is free and equality is a
// pointer comparison.
class HostID {
public:
    HostID();
    // `persistent` mirrors the host's flag; interned texts always persist here.
    HostID(const char* text, bool persistent);
    ~HostID();

    HostID(const HostID&) = default;
    HostID& operator=(const HostID&) = default;

    const char* Text() const { return text; }
    bool IsEmpty() const { return text[0] == '\0'; }

    bool operator==(const HostID& other) const { return text == other.text; }
    bool operator!=(const HostID& other) const { return text != other.text; }

private:
    const char* text;
};
