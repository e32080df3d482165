#include "tool/KernelTableSize.h"
#include "tool/RenderRequest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(NoBlurNeeded, OnlyABlurAboveOnePixelIsMade)
{
    const struct {
        float maxBlur;
        bool none;
    } cases[] = {
        {1.0f, true}, {std::nextafter(1.0f, 2.0f), false}, {0.0f, true}, {-5000.0f, true},
        {kNaN, true}, {kInfinity, false}, {96.0f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoBlurNeeded(c.maxBlur), c.none) << c.maxBlur;
    }
}

TEST(DepthSlot, TheDepthChannelIsChosenHalfwayBetweenTheButtons)
{
    const struct {
        float blurChannel;
        int slot;
    } cases[] = {
        {0.0f, kZ}, {0.5f, kZ}, {-1.0f, kZ}, {kNaN, kZ},
        {1.0f, kRed}, {0.6f, kRed}, {2.0f, kGreen}, {3.0f, kBlue},
        {4.0f, kAlpha}, {3.6f, kAlpha}, {7.0f, kAlpha},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DepthSlot(c.blurChannel), c.slot) << c.blurChannel;
    }
}

TEST(KernelTableSize, TheLastEntryIsBoundByAQuarterOfTheWidthAndTheBlur)
{
    const struct {
        int width;
        float maxBlur;
        std::uint64_t lastEntry;
    } cases[] = {
        {100, 40.0f, 2500},     // min(2500, 4001)
        {100, 2.5f, 251},       // min(2500, 251)
        {1920, 480.0f, 48000},  // min(48000, 48001)
        {100, kInfinity, 2500},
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
TEST(KernelTableSize, BytesFollowTheSideOfEveryEntry)
{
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
TEST(KernelTableSize, EachEntryAddsTheSquareOfItsSide)
{
    for (std::uint64_t n = 1; n <= 3000; ++n) {
        int side = static_cast<int>(std::ceil(static_cast<double>(n) * 0.01));
        side = side % 2 == 0 ? side + 1 : side;
        side = side < 3 ? 3 : side;
        const double added = KernelTableBytes(n) - KernelTableBytes(n - 1);
        ASSERT_EQ(added, 4.0 * side * side + 40.0) << n;
    }
}

TEST(KernelTableSize, TheLargestSideIsThatOfTheLastEntry)
{
    const struct {
        std::uint64_t lastEntry;
        int side;
    } cases[] = {{0, 1}, {1, 3}, {300, 3}, {301, 5}, {500, 5}, {501, 7}, {48000, 481}};
    for (const auto& c : cases) {
        EXPECT_EQ(KernelTableLargestSide(c.lastEntry), c.side) << c.lastEntry;
    }
}

TEST(KernelTableSize, NoWidthAnIntHoldsOverflowsTheCount)
{
    const double bytes = KernelTableBytes(KernelTableLastEntry(std::numeric_limits<int>::max(), kInfinity));
    EXPECT_TRUE(std::isfinite(bytes));
    EXPECT_GT(bytes, 1e27);
}

}  // namespace
