#pragma once

#include <optional>

// Reading the tool's controls and links for a render request, and turning a
// control's number into the int a choice or a count needs.

class Image;
class Input;
class Parameter;
class Request;

// The number a value holds; nothing for a null value or one that is not a
// number (an image or a text), so that a caller never reads a wrong object.
std::optional<double> NumberOf(const Parameter* value);

// The value of a number control for a render request. Throws
// std::runtime_error "Control \"<ID>\" has no number value." when the request
// gives it none, or something other than a number.
double ControlNumber(const Input* control, Request* request);

// The image of a link for a render request, null when the link is empty.
// Throws std::runtime_error "Link \"<ID>\" does not hold an image." when it
// holds something other than an image.
Image* LinkImage(const Input* link, Request* request);

// A number truncated toward zero to an int, defined for every double: a value
// beyond the int range saturates to INT_MIN or INT_MAX (infinities
// included), and NaN gives 0. The plain conversion is undefined there, and a
// control can hold any double.
int TruncateTowardZero(double value);
