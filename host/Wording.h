#pragma once

#include <charconv>
#include <string>
#include <vector>

// How the host's messages and listings quote a word, list several and write
// a number.
inline std::string Quoted(const std::string& word)
{
    return "\"" + word + "\"";
}

inline std::string JoinedList(const std::vector<std::string>& words)
{
    std::string list;
    for (const std::string& word : words) {
        list += (list.empty() ? "" : ", ") + word;
    }
    return list;
}

// The shortest text that reads back as exactly this double ("17.5",
// "1.0000000116860974e-07").
inline std::string NumberText(double value)
{
    char text[64];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
