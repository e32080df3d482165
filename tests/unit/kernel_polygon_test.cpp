/*
 * Tests the polygon kernel and two of its helpers. ReduceToSector must match a plain step loop for
 * ordinary angles, stay in [-a, a) for any finite angle however large, and give NaN for one that
 * is not finite; PolygonSides turns any count below three into three. The parameterised cases put
 * pixels at known edges, rims and corners of a square, a diamond and a hexagon of size 11. The
 * image tests compare whole kernels: counts below three against a triangle, INT_MAX sides against
 * the disk, and whole-sector turns against the unturned shape.
 */
#include "KernelFixture.h"

#include "engine/kernels/KernelShapes.h"

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The reduction as the polygon has always been drawn: whole steps of 2a,
// down while at or above a, then up while below -a.
double StepByStep(double theta, double a)
{
    // For theta 1 and a = pi / 6 (about 0.524), one step gives 1 - 1.047 = -0.047, already inside
    // the sector.
    while (theta >= a) {
        theta -= 2.0 * a;
    }
    // Runs only when theta started below -a: once the first loop has stepped, theta already lies
    // at or above -a.
    while (theta < -a) {
        theta += 2.0 * a;
    }
    return theta;
}

TEST(ReduceToSector, GivesTheStepLoopsResultForOrdinaryAngles)
{
    // Every direction atan2 gives, turned by kernel angles far beyond the
    // control's 0 to 90 degrees.
    for (int sides = 3; sides <= 12; ++sides) {
        const double a = kPi / sides;
        for (double theta = -4.0 * kPi; theta <= 4.0 * kPi; theta += 0.01) {
            const double reduced = ReduceToSector(theta, a);
            // Exact equality: for these angles ReduceToSector must give the loop's result to the
            // bit.
            EXPECT_EQ(reduced, StepByStep(theta, a)) << sides << " sides, theta " << theta;
            EXPECT_GE(reduced, -a);
            EXPECT_LT(reduced, a);
        }
    }
}

TEST(ReduceToSector, BringsFarAnglesIntoTheSectorByWholeSteps)
{
    struct FarCase {
        double theta;
        double a;
    };
    // At 1e300 a step of 2a is lost in rounding and the loop would never end, and with a = pi /
    // INT_MAX it would take about a billion steps, so only the range is checked.
    const FarCase cases[] = {{1000.3, kPi / 6}, {-1000.3, kPi / 6}, {1e6, kPi / 3}, {1e17, kPi / 4},
                             {1e300, kPi / 5}, {-1e300, kPi / 5}, {3.0, kPi / INT_MAX}, {-3.1, kPi / INT_MAX}};
    for (const FarCase& c : cases) {
        const double reduced = ReduceToSector(c.theta, c.a);
        EXPECT_GE(reduced, -c.a) << c.theta;
        EXPECT_LT(reduced, c.a) << c.theta;
    }
    // Where the steps are still resolvable, what was taken away is a whole
    // number of them.
    for (const double theta : {1000.3, -1000.3, 3.0}) {
        const double a = kPi / 6;
        // For 3.0 the steps go 1.953, 0.906, then -0.142: three steps of 2a = 1.047.
        const double steps = (theta - ReduceToSector(theta, a)) / (2.0 * a);
        EXPECT_NEAR(steps, std::round(steps), 1e-9) << theta;
    }
}

TEST(ReduceToSector, AnAngleThatIsNotFiniteGivesNaN)
{
    for (const double theta : {kNaN, kInf, -kInf}) {
        EXPECT_TRUE(std::isnan(ReduceToSector(theta, kPi / 6))) << theta;
    }
}

TEST(PolygonSides, BelowThreeIsATriangle)
{
    // Pairs of count and expected sides: every count below 3, down to INT_MIN, becomes 3, while
    // INT_MAX is kept.
    const int counts[][2] = {{3, 3}, {12, 12}, {2, 3}, {1, 3}, {0, 3}, {-7, 3}, {INT_MIN, 3}, {INT_MAX, INT_MAX}};
    for (const auto& c : counts) {
        EXPECT_EQ(PolygonSides(c[0]), c[1]) << c[0];
    }
}

// sides and angle go to polygonSideCount and kernelAngle; dx and dy are the pixel's offset from
// the centre.
struct PolygonCase {
    const char* what;
    int sides;
    double angle;
    int dx;
    int dy;
    double expected;
};

void PrintTo(const PolygonCase& c, std::ostream* os)
{
    *os << c.what;
}

class PolygonKernel : public KernelTest, public ::testing::WithParamInterface<PolygonCase> {};

// Size 11: side 11, corner radius R = 5, edge middles at A = 5 cos(pi / N);
// badBokeh 0, so 1 inside, then (E + 1 - d) across the rim, E being the
// distance to the edge in the pixel's direction.
TEST_P(PolygonKernel, HasItsEdgesAndCornersWhereTheyBelong)
{
    const PolygonCase& c = GetParam();
    engine.polygonSideCount = c.sides;
    engine.kernelAngle = c.angle;
    engine.badBokeh = 0.0;
    KernelPixels polygon(engine.MakePolygonKernel(11.0, 3));
    ASSERT_TRUE(polygon.Made());
    ASSERT_EQ(polygon.Width(), 11);
    EXPECT_NEAR(polygon.At(c.dx, c.dy), c.expected, 1e-6) << c.what;
}

// A = 5 cos(pi / 4) = 3.536, so on the row the pixel at 4 is 3.536 + 1 - 4 = 0.536, and at 5 it
// falls below zero, hence 0.
const double kSquareEdge = 5.0 / std::sqrt(2.0);
// A = 5 cos(pi / 6) = 4.330, so the pixel at 5 on the row gives 0.330; on the column the hexagon
// has a corner at R = 5, where 5 + 1 - 5 = 1.
const double kHexagonEdge = 5.0 * std::sqrt(3.0) / 2.0;

INSTANTIATE_TEST_SUITE_P(
    Shapes, PolygonKernel,
    ::testing::Values(
        PolygonCase{"square: centre", 4, 0.0, 0, 0, 1.0},
        PolygonCase{"square: inside on the row", 4, 0.0, 3, 0, 1.0},
        PolygonCase{"square: inside towards a corner", 4, 0.0, 3, 3, 1.0},
        PolygonCase{"square: rim beyond the edge on the row", 4, 0.0, 4, 0, kSquareEdge + 1.0 - 4.0},
        PolygonCase{"square: rim beyond the edge on the column", 4, 0.0, 0, -4, kSquareEdge + 1.0 - 4.0},
        PolygonCase{"square: rim beyond the left edge", 4, 0.0, -4, 0, kSquareEdge + 1.0 - 4.0},
        PolygonCase{"square: rim towards a corner", 4, 0.0, 4, 4, 6.0 - 4.0 * std::sqrt(2.0)},
        PolygonCase{"square: outside on the row", 4, 0.0, 5, 0, 0.0},
        PolygonCase{"diamond: corner on the row", 4, kPi / 4, 5, 0, 1.0},
        PolygonCase{"diamond: corner on the left", 4, kPi / 4, -5, 0, 1.0},
        PolygonCase{"diamond: corner on the column", 4, kPi / 4, 0, 5, 1.0},
        PolygonCase{"diamond: corner on the column above", 4, kPi / 4, 0, -5, 1.0},
        PolygonCase{"diamond: on an edge", 4, kPi / 4, 3, 2, 1.0},
        PolygonCase{"diamond: rim beyond an edge's middle", 4, kPi / 4, 3, 3, 1.0 - 1.0 / std::sqrt(2.0)},
        PolygonCase{"hexagon: inside on the row", 6, 0.0, 4, 0, 1.0},
        PolygonCase{"hexagon: edge middle on the row", 6, 0.0, 5, 0, kHexagonEdge + 1.0 - 5.0},
        PolygonCase{"hexagon: edge middle on the left", 6, 0.0, -5, 0, kHexagonEdge + 1.0 - 5.0},
        PolygonCase{"hexagon: corner on the column", 6, 0.0, 0, 5, 1.0},
        PolygonCase{"hexagon: corner on the column above", 6, 0.0, 0, -5, 1.0}));

using PolygonKernelImage = KernelTest;

// Every pixel of two kernels, compared within `tolerance`.
void ExpectSameKernel(const KernelPixels& a, const KernelPixels& b, float tolerance)
{
    // An ASSERT here ends only this helper; the calling test runs on.
    ASSERT_TRUE(a.Made());
    ASSERT_TRUE(b.Made());
    ASSERT_EQ(a.Width(), b.Width());
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            EXPECT_NEAR(a.Slot(x, y, kRed), b.Slot(x, y, kRed), tolerance) << x << "," << y;
        }
    }
}

TEST_F(PolygonKernelImage, FewerThanThreeSidesDrawATriangle)
{
    engine.kernelAngle = 0.3;
    engine.polygonSideCount = 3;
    KernelPixels triangle(engine.MakePolygonKernel(9.0, 3));
    for (const int sides : {2, 1, 0, -7, INT_MIN}) {
        engine.polygonSideCount = sides;
        KernelPixels polygon(engine.MakePolygonKernel(9.0, 3));
        // Zero tolerance: a count below three must draw exactly the triangle's pixels.
        ExpectSameKernel(polygon, triangle, 0.0f);
    }
}

TEST_F(PolygonKernelImage, ManySidesMakeADisk)
{
    // The same badBokeh for both, so their rims share one profile; with INT_MAX sides A = R cos(pi
    // / N) rounds to R, so the angle cannot show.
    engine.badBokeh = 0.5;
    KernelPixels disk(engine.MakeDiskKernel(9.0, 3));
    engine.polygonSideCount = INT_MAX;
    engine.kernelAngle = 0.7;
    KernelPixels polygon(engine.MakePolygonKernel(9.0, 3));
    ExpectSameKernel(polygon, disk, 1e-6f);
}

TEST_F(PolygonKernelImage, TurningByWholeSectorsChangesNothing)
{
    engine.polygonSideCount = 4;
    engine.kernelAngle = kPi / 4;
    KernelPixels diamond(engine.MakePolygonKernel(11.0, 3));
    // 3 quarter turns are reduced step by step, 1001 through fmod first.
    for (const double turns : {3.0, -3.0, 1001.0, -1001.0}) {
        // With 4 sides the sector half-width is pi / 4, so a quarter turn of pi / 2 is exactly one
        // step of 2a.
        engine.kernelAngle = kPi / 4 + turns * (kPi / 2);
        KernelPixels turned(engine.MakePolygonKernel(11.0, 3));
        ExpectSameKernel(turned, diamond, 1e-6f);
    }
}

TEST_F(PolygonKernelImage, AHugeAngleStillDrawsAPolygon)
{
    engine.polygonSideCount = 5;
    engine.kernelAngle = 1e300;
    KernelPixels polygon(engine.MakePolygonKernel(11.0, 3));
    ASSERT_TRUE(polygon.Made());
    // The centre is 1 and every pixel stays in [0, 1]: the far angle is brought into range as in
    // the ReduceToSector cases.
    EXPECT_EQ(polygon.At(0, 0), 1.0f);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x) {
            const float value = polygon.Slot(x, y, kRed);
            EXPECT_GE(value, 0.0f);
            EXPECT_LE(value, 1.0f);
        }
    }
}

TEST_F(PolygonKernelImage, AnAngleThatIsNotFiniteDrawsNothing)
{
    engine.polygonSideCount = 6;
    for (const double angle : {kNaN, kInf, -kInf}) {
        engine.kernelAngle = angle;
        KernelPixels polygon(engine.MakePolygonKernel(7.0, 3));
        // A non-finite angle still makes an image, all zero, and that all-zero kernel yields no
        // weights.
        ASSERT_TRUE(polygon.Made());
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(polygon.Slot(x, y, kRed), 0.0f) << angle;
            }
        }
        std::vector<float> weights;
        engine.KernelImageToWeights(polygon.Get(), &weights);
        EXPECT_TRUE(weights.empty()) << angle;
    }
}

}  // namespace
