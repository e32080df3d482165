#include "engine/kernels/KernelShapes.h"

#include "engine/DofEngine.h"
#include "engine/kernels/KernelFrame.h"
#include "engine/kernels/KernelTable.h"
#include "sdk/Platform.h"

#include <cmath>

// --- Disk --------------------------------------------------------------------

DiskShape DofEngine::DiskShapeOf(double size) const
{
    return DiskShape{DiskRadius(size), BrightnessOf(badBokeh)};
}

Image* DofEngine::MakeDiskKernel(double size, int minSize)
{
    return DrawRadialKernelImage(sourceImage, KernelSide(size, minSize), DiskShapeOf(size));
}

// --- Polygon -----------------------------------------------------------------

namespace {
constexpr double kPi = 3.141592653589793;

// A bound that no edge reaches with its one-pixel rim: an edge lies at most a
// few units in the last place beyond the corner radius (the edge's middle
// over a cosine of at least that of half a sector), far less than this
// margin of one part in a million.
double BeyondEveryRim(double cornerRadius)
{
    return (cornerRadius + 1.0) * 1.000001;
}
}  // namespace

// Most pixels of a polygon kernel lie well inside or well outside it, where
// their value does not depend on the direction: beyond every rim it is 0, and
// without bad bokeh it is 1 inside the inscribed circle, since every edge lies
// at least as far out as an edge's middle. Only the band between needs the
// arc tangent and the cosine; the shortcuts give the bits the full rule gives.
// The inside one needs a finite angle, since a NaN direction draws nothing.
Image* DofEngine::MakePolygonKernel(double size, int minSize)
{
    const double halfSector = kPi / PolygonSides(polygonSideCount);
    const double cornerRadius = DiskRadius(size);
    const double edgeMiddle = cornerRadius * std::cos(halfSector);
    const double angle = kernelAngle;
    const DiskBrightness brightness = BrightnessOf(badBokeh);
    const double outside = BeyondEveryRim(cornerRadius);
    const bool flatInside = brightness.brightening == 0.0 && std::isfinite(angle);
    return DrawKernelImage(sourceImage, KernelSide(size, minSize), [=](double dx, double dy, double d) {
        if (d > outside) {
            return 0.0;
        }
        if (flatInside && d <= edgeMiddle) {
            return brightness.base;
        }
        // atan2 takes the row offset first: with no turn, an edge's middle
        // lies along the row through the centre, on the side of growing x.
        const double theta = ReduceToSector(std::atan2(dy, dx) + angle, halfSector);
        const double edge = edgeMiddle / std::cos(theta);
        return DiskProfile(d, edge, brightness);
    });
}

int PolygonSides(int sideCount)
{
    return sideCount < 3 ? 3 : sideCount;
}

double ReduceToSector(double theta, double halfSector)
{
    const double step = 2.0 * halfSector;
    if (std::fabs(theta) > kSectorLoopLimit * step) {
        theta = std::fmod(theta, step);
    }
    while (theta >= halfSector) {
        theta -= step;
    }
    while (theta < -halfSector) {
        theta += step;
    }
    return theta;
}

// --- Gaussian ----------------------------------------------------------------

namespace {
constexpr double kE = 2.718281828459045;
}

double DofEngine::GaussianFalloff(double r, double sigma) const
{
    const double sigmaSquared = sigma * sigma;
    return std::pow(kE, -(r * r / sigmaSquared)) / sigmaSquared;
}

double GaussianShape::operator()(double d) const
{
    return engine->GaussianFalloff(d, sigma) / atCentre;
}

GaussianShape DofEngine::GaussianShapeOf(double size) const
{
    const double sigma = KernelSigma(size);
    return GaussianShape{this, sigma, GaussianFalloff(0.0, sigma)};
}

Image* DofEngine::MakeGaussianKernel(double size, int minSize)
{
    return DrawRadialKernelImage(sourceImage, KernelSide(size, minSize), GaussianShapeOf(size));
}

// --- Airy disk ---------------------------------------------------------------

namespace {
// size x this is the pattern's unit of t; times kThirdZero it is size / 2.
constexpr double kScalePerSize = 0.049147294441440996;
// The third zero of J1: the cut keeps the central disk and two bright rings.
constexpr double kThirdZero = 10.1735;
// J1(t) / t is 0 / 0 at t = 0; its limit 1/2 is reached from just beside it.
constexpr double kSmallestT = 1e-11;
}

double DofEngine::AiryPattern(double t) const
{
    if (t == 0.0) {
        t = kSmallestT;
    }
    return std::pow(BesselJ1(t) / t, 2.0);
}

double AiryDiskShape::operator()(double d) const
{
    const double t = d * tPerPixel;
    return t < kThirdZero ? 4.0 * engine->AiryPattern(t) : 0.0;
}

AiryDiskShape DofEngine::AiryDiskShapeOf(double size) const
{
    return AiryDiskShape{this, 1.0 / (size * kScalePerSize)};
}

Image* DofEngine::MakeAiryDiskKernel(double size, int minSize)
{
    return DrawRadialKernelImage(sourceImage, KernelSide(size, minSize), AiryDiskShapeOf(size));
}

// --- Laplacian ---------------------------------------------------------------

LaplacianShape DofEngine::LaplacianShapeOf(double size) const
{
    const double sigma = KernelSigma(size);
    const double sigmaSquared = sigma * sigma;
    return LaplacianShape{1.0 / (2.0 * sigmaSquared)};
}

Image* DofEngine::MakeLaplacianKernel(double size, int minSize)
{
    return DrawRadialKernelImage(sourceImage, KernelSide(size, minSize), LaplacianShapeOf(size));
}
