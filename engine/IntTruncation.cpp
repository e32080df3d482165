#include "engine/IntTruncation.h"

#include <climits>

int TruncateTowardZero(double value)
{
    // Every double strictly between these two bounds truncates into the int
    // range; both bounds are exact in a double.
    constexpr double kAboveIntMax = 2147483648.0;
    constexpr double kBelowIntMin = -2147483649.0;
    if (value != value) {
        return 0;
    }
    if (value >= kAboveIntMax) {
        return INT_MAX;
    }
    if (value <= kBelowIntMin) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}
