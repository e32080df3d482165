/*
 * Checks the arithmetic behind the kernel table. It covers which last entry a picture's width and
 * maximum blur allow, how many bytes entries 0 to that one need, and each entry's side. It also
 * covers the half side the scatter derives from an index alone, which entry a kernel diameter
 * selects, and the spans of nonzero weights in each row of an entry. Entries step by 0.01 pixel,
 * so entry n has side ceil(n / 100) made odd and at least 3, while entry 0 holds one weight.
 */
#include "KernelFixture.h"

#include "engine/kernels/KernelTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatInfinity = std::numeric_limits<float>::infinity();

struct OddCase {
    double whole;
    double odd;
};

TEST(MakeOdd, KeepsOddNumbersAndRaisesEvenOnes)
{
    // Even numbers rise to the next odd one and odd ones stay, up to 2147483647, the largest odd
    // int.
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
    // An even minimum such as 4 is returned as it is, and a negative minimum leaves the odd
    // ceiling alone.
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
    // NaN, infinity and 1e300 have no int ceiling, and neither does 2147483647.5, whose ceiling is
    // one past INT_MAX.
    const SideCase cases[] = {
        {kNaN, 3, 0},          {kNaN, INT_MAX, 0}, {kInf, 3, 0},    {1e300, 3, 0},
        {2147483647.5, 0, 0},  {-4.0, 0, 0},       {-kInf, 0, 0},   {-1e300, INT_MIN, 0},
    };
    for (const SideCase& c : cases) {
        EXPECT_EQ(KernelSide(c.size, c.minSize), c.side) << c.size << " min " << c.minSize;
    }
}

TEST(KernelTable, TheLastEntryIsBoundByAQuarterOfTheWidthAndTheBlur)
{
    // The last entry is the smaller of two bounds, truncated: a quarter of the width in hundredths
    // of a pixel, and the blur in hundredths plus one. A width of 100 allows 25 pixels, 2500
    // entries. An infinite blur leaves the width's bound, and no width or a negative blur gives 0.
    const struct {
        int width;
        float maxBlur;
        std::uint64_t lastEntry;
    } cases[] = {
        {100, 40.0f, 2500},     // min(2500, 4001)
        {100, 2.5f, 251},       // min(2500, 251)
        {1920, 480.0f, 48000},  // min(48000, 48001)
        {100, kFloatInfinity, 2500},
        {100, 0.005f, 1},       // 1.5
        {0, 40.0f, 0},
        {100, -5.0f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KernelTableLastEntry(c.width, c.maxBlur), c.lastEntry) << c.width << " wide, blur " << c.maxBlur;
    }
}

// Worked by hand: entries 1 to 300 hold 9 weights, 301 to 500 hold 25, 501
// to 700 hold 49, 701 to 900 hold 81; entry 0 holds 1. Each weight takes 4
// bytes and each entry 40 more.
TEST(KernelTable, BytesFollowTheSideOfEveryEntry)
{
    // lastEntry 1 counts entry 0's single weight plus entry 1's nine, so 10 weights and 2 entries.
    // As a double, the count for 48000 entries is held exactly though it passes 2^32.
    const struct {
        std::uint64_t lastEntry;
        double bytes;
    } cases[] = {
        {0, 4.0 * 1 + 40.0 * 1},
        {1, 4.0 * 10 + 40.0 * 2},
        {300, 4.0 * 2701 + 40.0 * 301},
        {301, 4.0 * 2726 + 40.0 * 302},
        {500, 4.0 * 7701 + 40.0 * 501},
        {501, 4.0 * 7750 + 40.0 * 502},
        {700, 4.0 * 17501 + 40.0 * 701},
        {900, 4.0 * 33701 + 40.0 * 901},
        {48000, 14840003244.0},  // 1920 pixels wide at 25 %: 3709520801 weights
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KernelTableBytes(c.lastEntry), c.bytes) << c.lastEntry;
    }
}

// Each entry adds its own weights: a side of ceil(n / 100) made odd, at
// least 3, which is how the kernel builders size it.
TEST(KernelTable, EachEntryAddsTheSquareOfItsSide)
{
    for (std::uint64_t n = 1; n <= 3000; ++n) {
        // This side comes from the exact double 0.01, and the byte count is required to follow it
        // for every entry up to 3000.
        int side = static_cast<int>(std::ceil(static_cast<double>(n) * 0.01));
        side = side % 2 == 0 ? side + 1 : side;
        side = side < 3 ? 3 : side;
        const double added = KernelTableBytes(n) - KernelTableBytes(n - 1);
        // The difference of consecutive counts isolates entry n. For n = 301, with side 5, it is 4
        // × 25 + 40 = 140 bytes.
        ASSERT_EQ(added, 4.0 * side * side + 40.0) << n;
    }
}

TEST(KernelTable, TheBuilderGivesEachEntryTheOddSideOfItsSize)
{
    const struct {
        std::uint64_t lastEntry;
        int side;
    } cases[] = {{0, 1}, {1, 3}, {300, 3}, {301, 5}, {500, 5}, {501, 7}, {48000, 481}};
    for (const auto& c : cases) {
        EXPECT_EQ(KernelEntrySide(c.lastEntry), c.side) << c.lastEntry;
    }
}

TEST(KernelTable, NoWidthAnIntHoldsOverflowsTheCount)
{
    // A width of INT_MAX with infinite blur gives a last entry near 5.4e10, whose weights together
    // run past 1e27 bytes; the count must still be a finite double.
    const double bytes = KernelTableBytes(KernelTableLastEntry(std::numeric_limits<int>::max(), kFloatInfinity));
    EXPECT_TRUE(std::isfinite(bytes));
    EXPECT_GT(bytes, 1e27);
}

// With the float step 0.01f, 0.009999999776482582: entry 300 is 2.99999993
// pixels, side 3; 301 is 3.00999993, side 5; 1000 is 9.99999978, side 11;
// 48000 is 479.999989, side 481. A step of 0.5 shows the step is the one
// given: entry 6 is 3 pixels, side 3; entry 7 is 3.5, side 5.
TEST(KernelTable, TheScatterFindsTheHalfSideFromTheIndex)
{
    const struct {
        std::uint64_t entry;
        float step;
        std::int64_t half;
    } cases[] = {
        {0, 0.01f, 0},   {1, 0.01f, 1},    {100, 0.01f, 1}, {300, 0.01f, 1}, {301, 0.01f, 2},
        {500, 0.01f, 2}, {501, 0.01f, 3},  {1000, 0.01f, 5}, {48000, 0.01f, 240},
        {6, 0.5f, 1},    {7, 0.5f, 2},
    };
    for (const auto& c : cases) {
        // Entry 0 has half side 0, that is side 1. Every later entry has at least 1: entry 100
        // gives ceiling 1, trunc(0.5) = 0, raised to 1.
        EXPECT_EQ(KernelEntryHalfSide(c.entry, c.step), c.half) << c.entry << " at step " << c.step;
    }
}

// Quotients over 0.01f worked in double: 10 gives 1000.0000224, 5.00999975f
// 500.9999864, 0.03f exactly 3, 0.005f 0.5, 2e7 2000000044.7, and 21474836
// rounds to 2^31, the first quotient that takes the last entry.
TEST(KernelTable, AKernelDiameterPicksTheTruncatedQuotientClampedIntoTheTable)
{
    // Given as the entry count, the largest size_t leaves the table unbounded, so only its last
    // index, kUnbounded − 1, clamps.
    constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();
    const struct {
        const char* what;
        float diameter;
        std::size_t entries;
        std::size_t entry;
    } cases[] = {
        {"10 is 1000.00002", 10.0f, 2001, 1000},
        {"5.00999975f is 500.9999864, not 501", 5.00999975f, 2001, 500},
        {"0.03f is exactly 3", 0.03f, 2001, 3},
        {"below one entry", 0.005f, 2001, 0},
        {"nothing", 0.0f, 2001, 0},
        {"negative", -1.0f, 2001, 0},
        {"beyond the table", 30.0f, 2001, 2000},
        {"just below 2^31", 2e7f, kUnbounded, 2000000044},
        {"2^31", 21474836.0f, kUnbounded, kUnbounded - 1},
        {"infinite", kFloatInfinity, 2001, 2000},
        {"not a number", kFloatNaN, 2001, 2000},
        {"not a number, no table", kFloatNaN, 0, 0},
    };
    for (const auto& c : cases) {
        // The entry is the quotient diameter / step, truncated. Zero, negative and below-one
        // quotients give 0. Quotients past the table, infinity and NaN give the last entry, or 0
        // when the table has none.
        EXPECT_EQ(KernelEntryOf(c.diameter, 0.01f, c.entries), c.entry) << c.what;
    }
}

using KernelTableSides = KernelTest;

TEST_F(KernelTableSides, EntriesAtTheStepsOfTheSide)
{
    struct EntryCase {
        int entry;
        int side;
    };
    // Entries 300, 500 and 700 are the last of their side, and 301, 501 and 701 the first of the
    // next.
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
        // n × step uses the float 0.01f widened to double, as the scatter does, while the kernel
        // is built from the exact 0.01.
        const int h = std::max(1, static_cast<int>(std::trunc(std::ceil(n * step) * 0.5)));
        const double size = n * 0.01;
        KernelPixels kernel(engine.MakeKernel(size, size, nullptr, 3));
        ASSERT_TRUE(kernel.Made()) << n;
        ASSERT_EQ(kernel.Width(), 2 * h + 1) << n;
        ASSERT_EQ(kernel.Height(), 2 * h + 1) << n;
    }
}

}  // namespace

// Each row's span runs from its first nonzero weight to one past its last, keeping zeros between,
// and an all-zero row gives 0 to 0. -0.0 counts as zero, while NaN and infinity do not. Weights
// whose count is not side × side give no spans.
TEST(KernelRowSpans, RunFromTheFirstToTheLastWeightThatIsNotZero)
{
    const struct {
        const char* name;
        std::vector<float> weights;
        std::size_t side;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    } cases[] = {
        {"rows of zeros", std::vector<float>(9, 0.0f), 3, {{0, 0}, {0, 0}, {0, 0}}},
        {"one weight", {0, 0, 0, 0, 1, 0, 0, 0, 0}, 3, {{0, 0}, {1, 2}, {0, 0}}},
        {"the negative weights of a Laplacian", {0, -1, 0, -1, 4, -1, 0, -1, 0}, 3, {{1, 2}, {0, 3}, {1, 2}}},
        {"-0.0 is zero", {-0.0f, 0.5f, -0.0f, 0.5f, -0.0f, 0.0f, -0.0f, -0.0f, -0.0f}, 3, {{1, 2}, {0, 1}, {0, 0}}},
        {"zeros inside a span stay in it", {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 4,
         {{0, 4}, {0, 0}, {0, 0}, {2, 3}}},
        {"a NaN is not zero", {0, 0, kFloatNaN, kFloatInfinity}, 2, {{0, 0}, {0, 2}}},
        {"the single weight of entry 0", {1.0f}, 1, {{0, 1}}},
        {"weights of another square", std::vector<float>(8, 1.0f), 3, {}},
        {"no side", {}, 0, {}},
    };
    for (const auto& c : cases) {
        const KernelEntrySpans spans = KernelRowSpansOf(c.weights, c.side);
        // The spans are turned into (first, end) pairs so that a whole entry compares in one
        // EXPECT_EQ.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
        for (const KernelRowSpan& span : spans) {
            pairs.emplace_back(span.first, span.end);
        }
        EXPECT_EQ(pairs, c.spans) << c.name;
    }
}
