#include "engine/DiskProfile.h"
#include "engine/DofEngine.h"
#include "engine/KernelFrame.h"
#include "engine/KernelSide.h"
#include "engine/PolygonSector.h"

#include <cmath>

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
