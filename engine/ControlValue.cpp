/*
 * Reads control and link values for one render request through Input::GetValue at time index 0,
 * and clamps doubles into the int range. NumberOf and LinkImage both tell values apart with
 * dynamic_cast, so a value of the wrong kind is never read as another.
 */
#include "engine/ControlValue.h"

#include "sdk/Image.h"
#include "sdk/Input.h"

#include <climits>
#include <stdexcept>
#include <string>

std::optional<double> NumberOf(const Parameter* value)
{
    // A null value casts to null, so a null Parameter and a non-number both end up as nullopt.
    const auto* number = dynamic_cast<const Number*>(value);
    if (!number) {
        return std::nullopt;
    }
    return static_cast<double>(*number);
}

double ControlNumber(const Input* control, Request* request)
{
    const std::optional<double> number = NumberOf(control->GetValue(request, 0));
    // Both a missing value and a non-number value reach this one error, because NumberOf does not
    // tell them apart.
    if (!number) {
        throw std::runtime_error(std::string("Control \"") + control->Id().Text() + "\" has no number value.");
    }
    return *number;
}

Image* LinkImage(const Input* link, Request* request)
{
    Parameter* value = link->GetValue(request, 0);
    // An empty link gives null, which is a valid answer; a link that holds a value of the wrong
    // kind throws instead.
    if (!value) {
        return nullptr;
    }
    Image* image = dynamic_cast<Image*>(value);
    if (!image) {
        throw std::runtime_error(std::string("Link \"") + link->Id().Text() + "\" does not hold an image.");
    }
    return image;
}

int TruncateTowardZero(double value)
{
    // Every double strictly between these two bounds truncates into the int
    // range; both bounds are exact in a double.
    constexpr double kAboveIntMax = 2147483648.0;
    constexpr double kBelowIntMin = -2147483649.0;
    // Only NaN is unequal to itself. It must be caught first, because every ordered comparison
    // below is false for it.
    if (value != value) {
        return 0;
    }
    if (value >= kAboveIntMax) {
        return INT_MAX;
    }
    if (value <= kBelowIntMin) {
        return INT_MIN;
    }
    // Anything left truncates into range. For example, 2147483647.9 gives INT_MAX, and
    // -2147483648.5 gives INT_MIN.
    return static_cast<int>(value);
}
