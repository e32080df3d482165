/*
 * Checks two choices the render makes from its controls. NoBlurNeeded reports whether the maximum
 * blur is too small to need a blur, and DepthSlot maps the blur channel control to a pixel slot.
 */
#include "tool/RenderRequest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(NoBlurNeeded, OnlyABlurAboveOnePixelIsMade)
{
    // 1.0 needs no blur but the next float above it does; NaN needs none, and infinity does.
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
    // Values go to the nearest button, with 0.5 itself staying on Z. Values below it, and NaN,
    // give Z; values above 4 give Alpha.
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

}  // namespace
