#include "KernelFixture.h"

#include <cmath>
#include <limits>
#include <ostream>

namespace {

// Float values written from doubles: a relative float tolerance.
constexpr float kFloatTolerance = 2e-7f;

void ExpectNear(float actual, double expected, const char* where)
{
    EXPECT_NEAR(actual, expected, kFloatTolerance * std::fmax(1.0, std::fabs(expected))) << where;
}

struct DiskCase {
    double size;
    double badBokeh;
    int side;
    double centre;
    double edgeNeighbour;  // (1, 0) and its three mirror images
    double corner;         // (1, 1) and its three mirror images
};

void PrintTo(const DiskCase& c, std::ostream* os)
{
    *os << "size " << c.size << ", bad bokeh " << c.badBokeh;
}

class DiskKernel : public KernelTest, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(DiskKernel, HasTheProfileOfItsRadius)
{
    const DiskCase& c = GetParam();
    engine.badBokeh = c.badBokeh;
    KernelPixels disk(engine.MakeDiskKernel(c.size, 3));
    ASSERT_TRUE(disk.Made());
    ASSERT_EQ(disk.Width(), c.side);
    ASSERT_EQ(disk.Height(), c.side);
    ExpectNear(disk.At(0, 0), c.centre, "centre");
    for (const int s : {-1, 1}) {
        ExpectNear(disk.At(s, 0), c.edgeNeighbour, "edge neighbour on the row");
        ExpectNear(disk.At(0, s), c.edgeNeighbour, "edge neighbour on the column");
        ExpectNear(disk.At(s, s), c.corner, "corner");
        ExpectNear(disk.At(s, -s), c.corner, "corner");
    }
}

// R = (size - 1) / 2. Inside R: 1 + 4 badBokeh (d / R)^4; across the rim:
// (R + 1 - d) (1 + 4 badBokeh). For size 0.01 the radius is the float 1e-4.
const double kSmallestRadius = static_cast<double>(1e-4f);
INSTANTIATE_TEST_SUITE_P(
    Sizes, DiskKernel,
    ::testing::Values(DiskCase{3.0, 0.0, 3, 1.0, 1.0, 2.0 - std::sqrt(2.0)},
                      DiskCase{3.0, 1.0, 3, 1.0, 5.0, 5.0 * (2.0 - std::sqrt(2.0))},
                      DiskCase{3.0, 0.5, 3, 1.0, 3.0, 3.0 * (2.0 - std::sqrt(2.0))},
                      DiskCase{2.0, 0.0, 3, 1.0, 0.5, 1.5 - std::sqrt(2.0)},
                      DiskCase{0.01, 0.0, 3, 1.0, kSmallestRadius, 0.0},
                      DiskCase{0.01, 1.0, 3, 1.0, 5.0 * kSmallestRadius, 0.0},
                      DiskCase{5.0, 1.0, 5, 1.0, 1.0 + 4.0 / 16.0, 1.0 + 4.0 / 4.0},
                      DiskCase{3.0, 1e37, 3, 1.0, 4e37, 4e37 * (2.0 - std::sqrt(2.0))}));

// A rim peak 1 + 4 badBokeh beyond the float range would write infinities: the
// profile is drawn divided by |4 badBokeh|, 1 / |4 badBokeh| at the centre and
// the sign of badBokeh at the edge (d = R = 1 at size 3).
INSTANTIATE_TEST_SUITE_P(
    BadBokehBeyondTheFloatRange, DiskKernel,
    ::testing::Values(DiskCase{3.0, 1e38, 3, 2.5e-39, 1.0, 2.0 - std::sqrt(2.0)},
                      DiskCase{3.0, -1e38, 3, 2.5e-39, -1.0, -(2.0 - std::sqrt(2.0))},
                      DiskCase{3.0, 1e300, 3, 0.0, 1.0, 2.0 - std::sqrt(2.0)},
                      DiskCase{3.0, std::numeric_limits<double>::max(), 3, 0.0, 1.0, 2.0 - std::sqrt(2.0)},
                      DiskCase{3.0, -std::numeric_limits<double>::max(), 3, 0.0, -1.0, -(2.0 - std::sqrt(2.0))}));

using DiskKernelImage = KernelTest;

TEST_F(DiskKernelImage, WritesTheValueIntoBlueGreenRedAndAlpha)
{
    engine.badBokeh = 0.0;
    KernelPixels disk(engine.MakeDiskKernel(2.0, 3));
    ASSERT_TRUE(disk.Made());
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            const float red = disk.Slot(x, y, kRed);
            EXPECT_EQ(disk.Slot(x, y, kBlue), red);
            EXPECT_EQ(disk.Slot(x, y, kGreen), red);
            EXPECT_EQ(disk.Slot(x, y, kAlpha), red);
        }
    }
}

TEST_F(DiskKernelImage, IsZeroBeyondTheRimAndSymmetric)
{
    engine.badBokeh = 0.3;
    const double size = 8.4;  // R = 3.7, side 9
    KernelPixels disk(engine.MakeDiskKernel(size, 3));
    ASSERT_TRUE(disk.Made());
    ASSERT_EQ(disk.Width(), 9);
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const float value = disk.At(dx, dy);
            EXPECT_EQ(value, disk.At(-dx, dy));
            EXPECT_EQ(value, disk.At(dy, dx));
            if (std::sqrt(dx * dx + dy * dy) > 4.7) {
                EXPECT_EQ(value, 0.0f) << dx << "," << dy;
            } else {
                EXPECT_GT(value, 0.0f) << dx << "," << dy;
            }
        }
    }
}

TEST_F(DiskKernelImage, NullWithoutASourceToMakeItLike)
{
    engine.sourceImage = nullptr;
    EXPECT_EQ(engine.MakeDiskKernel(3.0, 3), nullptr);
}

TEST_F(DiskKernelImage, NullWhereNoSideCanBeHad)
{
    // No side an int holds, and a side whose storage cannot be had (its
    // pixel count overflows): no image, no crash.
    EXPECT_EQ(engine.MakeDiskKernel(std::nan(""), 3), nullptr);
    EXPECT_EQ(engine.MakeDiskKernel(HUGE_VAL, 3), nullptr);
    EXPECT_EQ(engine.MakeDiskKernel(4e9, 3), nullptr);
    EXPECT_EQ(engine.MakeDiskKernel(2147483000.0, 3), nullptr);
}

}  // namespace
