#pragma once

#include <cstdint>
#include <optional>

class Input;

// What kind of input the tool declared, from its data and control types.
bool IsImageLink(const Input& input);
bool IsTextControl(const Input& input);
bool IsMultiButton(const Input& input);
bool IsCheckbox(const Input& input);

// A number the tool declared under a tag (default, limit, range end), or
// nothing.
std::optional<double> DeclaredNumber(const Input& input, uint32_t tag);
