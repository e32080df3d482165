#pragma once

// The polygon kernel's geometry in one direction.

// The side count the polygon is drawn with: a count below 3 draws a triangle,
// the fewest sides that make a polygon (and a positive count, which the
// reduction below needs).
int PolygonSides(int sideCount);

// theta brought into the sector [-halfSector, halfSector) by whole steps of
// 2 halfSector: first while theta >= halfSector, theta -= 2 halfSector; then
// while theta < -halfSector, theta += 2 halfSector. An angle more than
// kSectorLoopLimit steps out (a huge kernel angle, or a huge side count whose
// sectors are tiny) is first reduced with fmod, so the loops run a step or
// two instead of billions, or for ever once a step no longer changes theta;
// within that reach the result is the loops' own, to the last bit. A NaN or
// infinite theta comes back NaN, which draws nothing. halfSector > 0.
double ReduceToSector(double theta, double halfSector);

// How many steps of 2 halfSector the loops of ReduceToSector may take.
constexpr double kSectorLoopLimit = 64.0;
