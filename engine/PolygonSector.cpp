/*
 * Clamps the polygon's side count and folds an angle into the sector around an edge's middle.
 */
#include "engine/PolygonSector.h"

#include <cmath>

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
    // Example: halfSector pi/3 with theta 5 subtracts the step 2.094 twice, giving 0.811.
    while (theta >= halfSector) {
        theta -= step;
    }
    while (theta < -halfSector) {
        theta += step;
    }
    return theta;
}
