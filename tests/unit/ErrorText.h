#pragma once

#include <functional>
#include <stdexcept>
#include <string>

// Runs the call and gives the text of the runtime_error it throws, or
// "(no error)" when it returns, so that a message can be checked word for word
// in one expectation.
inline std::string ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no error)";
}
