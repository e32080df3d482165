#include "engine/DiskProfile.h"
#include "engine/DofEngine.h"
#include "engine/KernelFrame.h"
#include "engine/KernelSide.h"
#include "engine/PolygonSector.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
}

Image* DofEngine::MakePolygonKernel(double size, int minSize)
{
    const double halfSector = kPi / PolygonSides(polygonSideCount);
    const double cornerRadius = DiskRadius(size);
    const double edgeMiddle = cornerRadius * std::cos(halfSector);
    const double angle = kernelAngle;
    const double bokeh = badBokeh;
    const double rimPeak = RimPeak(bokeh);
    return DrawKernelImage(sourceImage, KernelSide(size, minSize), [=](double dx, double dy, double d) {
        // atan2 takes the row offset first: with no turn, an edge's middle
        // lies along the row through the centre, on the side of growing x.
        const double theta = ReduceToSector(std::atan2(dy, dx) + angle, halfSector);
        const double edge = edgeMiddle / std::cos(theta);
        return DiskProfile(d, edge, bokeh, rimPeak);
    });
}
