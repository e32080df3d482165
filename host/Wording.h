#pragma once

#include <string>
#include <vector>

// How the host's messages and listings quote a word and list several.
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
