#pragma once

// A number truncated toward zero to an int, defined for every double: a value
// beyond the int range saturates to INT_MIN or INT_MAX (infinities
// included), and NaN gives 0. The plain conversion is undefined there, and a
// control can hold any double.
int TruncateTowardZero(double value);
