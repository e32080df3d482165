/*
 * Checks TruncateTowardZero, which drops the fraction of a double, clamps values beyond the int
 * range, infinities included, to INT_MIN or INT_MAX, and gives 0 for not-a-number.
 */
#include "engine/ControlValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

TEST(IntTruncationTest, TruncatesTowardZeroAndSaturatesOutsideTheIntRange)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int expected;
    } cases[] = {
        {1.9, 1},
        {-1.9, -1},
        {0.0, 0},
        {-0.5, 0},
        {2147483647.9, INT_MAX},
        {2147483648.0, INT_MAX},
        {-2147483648.9, INT_MIN},
        {-2147483649.0, INT_MIN},
        {1e300, INT_MAX},
        {-1e300, INT_MIN},
        {kInfinity, INT_MAX},
        {-kInfinity, INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    // Values just past each edge, such as 2147483647.9, still truncate to the limit itself.
    for (const auto& c : cases) {
        EXPECT_EQ(TruncateTowardZero(c.value), c.expected) << c.value;
    }
}
