#pragma once

#include <cmath>

// The radial profile shared by the disk and the polygon.

// The disk's radius R = (size - 1) / 2, raised to the float 1e-4 (as a double,
// 9.999999747378752e-05) so that the profile never divides by 0: every size
// below 1 + 2e-4 draws the same smallest disk.
inline double DiskRadius(double size)
{
    const double lowest = static_cast<double>(1e-4f);
    const double radius = (size - 1.0) * 0.5;
    return radius < lowest ? lowest : radius;
}

// The value at distance d for an edge `edge` pixels out: 1 + 4 badBokeh
// (d / edge)^4 up to the edge, then a one-pixel rim falling linearly from
// rimPeak = 1 + 4 badBokeh to 0 at edge + 1; 0 beyond. Both bounds count as
// inside. A NaN edge gives 0.
//
// Without bad bokeh the inside is flat: (d / edge)^4 is at most 1 there, and
// 0 times it is 0, so 1 is what the formula gives, to the last bit. The
// power, most of the cost of drawing a kernel, is then left out.
inline double DiskProfile(double d, double edge, double badBokeh, double rimPeak)
{
    if (d <= edge) {
        const double brightening = 4.0 * badBokeh;
        return brightening == 0.0 ? 1.0 : 1.0 + brightening * std::pow(d / edge, 4.0);
    }
    if (d <= edge + 1.0) {
        return (edge + 1.0 - d) * rimPeak;
    }
    return 0.0;
}

// 1 + 4 badBokeh: the profile's value at the edge.
inline double RimPeak(double badBokeh)
{
    return 1.0 + 4.0 * badBokeh;
}
