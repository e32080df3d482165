/*
 * Checks how a blur size in pixels becomes a kernel's side. MakeOdd raises even whole numbers to
 * the next odd one, and KernelSide takes the odd ceiling of a size, lifts it to a minimum and
 * gives 0 when no int side exists. The fixture tests build kernels with the engine at entry sizes
 * n × 0.01 and require their sides to match these steps and the half side the scatter recomputes
 * from the entry index.
 */
#include "KernelFixture.h"

#include "engine/kernels/KernelTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct OddCase {
    double whole;
    double odd;
};

TEST(MakeOdd, KeepsOddNumbersAndRaisesEvenOnes)
{
    // 0 becomes 1, and 2147483646 becomes 2147483647, INT_MAX, so the largest even int still has
    // an odd side.
    const OddCase cases[] = {{0.0, 1.0}, {1.0, 1.0}, {2.0, 3.0}, {3.0, 3.0}, {10.0, 11.0},
                             {2147483646.0, 2147483647.0}, {-2.0, -1.0}, {-3.0, -1.0}};
    for (const OddCase& c : cases) {
        EXPECT_EQ(MakeOdd(c.whole), c.odd) << c.whole;
    }
}

struct SideCase {
    double size;
    int minSize;
    int side;
};

TEST(KernelSide, IsTheOddCeilingAtLeastTheMinimum)
{
    // 3.0000001 has ceiling 4, made odd 5. An even minimum wins over oddness (3.0 with minimum 4
    // gives 4), a negative minimum has no effect, and negative sizes fall to the minimum.
    const SideCase cases[] = {
        {0.01, 3, 3},  {2.0, 3, 3},     {3.0, 3, 3},      {3.0000001, 3, 5},  {4.0, 3, 5},
        {5.5, 3, 7},   {2.0, 0, 3},     {0.5, 0, 1},      {5.0, 9, 9},        {5.0, -3, 5},
        {3.0, 4, 4},   {-5.0, 3, 3},    {-kInf, 3, 3},    {2147483646.0, 0, 2147483647},
    };
    for (const SideCase& c : cases) {
        EXPECT_EQ(KernelSide(c.size, c.minSize), c.side) << c.size << " min " << c.minSize;
    }
}

TEST(KernelSide, IsZeroWhereNoIntSideExists)
{
    // 2147483647.5 has ceiling 2147483648, one past INT_MAX. A negative size with a minimum of 0
    // or below also has no side, though 0.5 with minimum 0 gives 1.
    const SideCase cases[] = {
        {kNaN, 3, 0},          {kNaN, INT_MAX, 0}, {kInf, 3, 0},    {1e300, 3, 0},
        {2147483647.5, 0, 0},  {-4.0, 0, 0},       {-kInf, 0, 0},   {-1e300, INT_MIN, 0},
    };
    for (const SideCase& c : cases) {
        EXPECT_EQ(KernelSide(c.size, c.minSize), c.side) << c.size << " min " << c.minSize;
    }
}

using KernelTableSides = KernelTest;

TEST_F(KernelTableSides, EntriesAtTheStepsOfTheSide)
{
    struct EntryCase {
        int entry;
        int side;
    };
    // Entry n is n × 0.01 pixels with minimum 3: entry 300 is 3.0, side 3; entry 301 is 3.01,
    // ceiling 4, side 5. Built-in and custom kernels are expected to agree.
    const EntryCase cases[] = {{1, 3}, {300, 3}, {301, 5}, {500, 5}, {501, 7}, {700, 7}, {701, 9}};
    for (const EntryCase& c : cases) {
        const double size = c.entry * 0.01;
        KernelPixels builtIn(engine.MakeKernel(size, size, nullptr, 3));
        ASSERT_TRUE(builtIn.Made()) << c.entry;
        EXPECT_EQ(builtIn.Width(), c.side) << c.entry;
        EXPECT_EQ(builtIn.Height(), c.side) << c.entry;

        KernelPixels custom(engine.MakeKernel(size, size, source, 3));
        ASSERT_TRUE(custom.Made()) << c.entry;
        EXPECT_EQ(custom.Width(), c.side) << c.entry;
        EXPECT_EQ(custom.Height(), c.side) << c.entry;
    }
}

// The scatter finds an entry's side again from its index alone, with the
// float step 0.01f: h = max(1, trunc(ceil(n x 0.01f) x 0.5)). Every kernel
// the table holds must have exactly that side.
TEST_F(KernelTableSides, AgreeWithTheScattersHalfSideForEveryEntry)
{
    const double step = static_cast<double>(0.01f);
    for (int n = 1; n <= 5000; ++n) {
        // For n = 300 the float product 2.99999993 has ceiling 3, half trunc(1.5) = 1, side 3; for
        // n = 301 it has ceiling 4, half 2, side 5. The kernel uses the exact double 0.01, so any
        // entry where the two roundings part fails here.
        const int h = std::max(1, static_cast<int>(std::trunc(std::ceil(n * step) * 0.5)));
        const double size = n * 0.01;
        KernelPixels kernel(engine.MakeKernel(size, size, nullptr, 3));
        ASSERT_TRUE(kernel.Made()) << n;
        ASSERT_EQ(kernel.Width(), 2 * h + 1) << n;
        ASSERT_EQ(kernel.Height(), 2 * h + 1) << n;
    }
}

}  // namespace
