/*
 * Gives a control's value as a double when it is a Number, else nothing.
 */
#include "tool/NotifiedValue.h"

std::optional<double> NumberOf(Parameter* value)
{
    const auto* number = dynamic_cast<const Number*>(value);
    if (!number) {
        return std::nullopt;
    }
    return static_cast<double>(*number);
}
