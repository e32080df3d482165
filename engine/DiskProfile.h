#pragma once

#include <cfloat>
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

// The profile's three constants for one kernel: inside the edge the value is
// base + brightening (d / edge)^4, and the rim falls linearly from rimPeak to
// 0 across one pixel beyond it.
//
// For a bad bokeh b whose rim peak 1 + 4b a float can hold they are 1, 4b
// and 1 + 4b. A larger |b| would write values beyond the float range into the
// kernel image (infinities, whose weights are NaN): the whole profile is then
// divided by |4b|, giving 1 / |4b|, the sign of b and their sum. The kernel's
// weights are its values over the sum of their magnitudes, which such a
// constant factor does not change; every kernel a float can hold is drawn as
// before, to the last bit.
struct DiskBrightness {
    double base;
    double brightening;
    double rimPeak;
};

inline DiskBrightness BrightnessOf(double badBokeh)
{
    const double brightening = 4.0 * badBokeh;
    const double rimPeak = 1.0 + brightening;
    if (std::fabs(rimPeak) <= static_cast<double>(FLT_MAX)) {
        return DiskBrightness{1.0, brightening, rimPeak};
    }
    // 0.25 / |b| rather than 1 / |4b|: 4b overflows for |b| beyond DBL_MAX / 4.
    const double base = 0.25 / std::fabs(badBokeh);
    const double sign = std::copysign(1.0, badBokeh);
    return DiskBrightness{base, sign, base + sign};
}

// The value at distance d for an edge `edge` pixels out: base + brightening
// (d / edge)^4 up to the edge, then a one-pixel rim falling linearly from
// rimPeak to 0 at edge + 1; 0 beyond. Both bounds count as inside. A NaN edge
// gives 0.
//
// Without bad bokeh the inside is flat: (d / edge)^4 is at most 1 there, and
// 0 times it is 0, so the base is what the formula gives, to the last bit.
// The power, most of the cost of drawing a kernel, is then left out.
inline double DiskProfile(double d, double edge, const DiskBrightness& brightness)
{
    if (d <= edge) {
        return brightness.brightening == 0.0 ? brightness.base
                                             : brightness.base + brightness.brightening * std::pow(d / edge, 4.0);
    }
    if (d <= edge + 1.0) {
        return (edge + 1.0 - d) * brightness.rimPeak;
    }
    return 0.0;
}
