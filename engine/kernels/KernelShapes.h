#pragma once

#include <cfloat>
#include <cmath>

// The built-in kernel shapes, one per blur style. Each is drawn by a DofEngine
// member (engine/kernels/KernelShapes.cpp) in the frame of
// engine/kernels/KernelFrame.h, on a square of side KernelSide(size, minSize)
// (engine/kernels/KernelTable.h), and is 1 at its centre. At a distance d
// (pixels) from the centre of a kernel of `size` pixels:
//  - Disk: radius R = (size - 1) / 2, at least the float 1e-4: 1 + 4 badBokeh
//    (d / R)^4 inside R, falling linearly to 0 across a one-pixel rim. A
//    badBokeh whose rim 1 + 4 badBokeh a float cannot hold draws the profile
//    divided by |4 badBokeh|, which leaves the weights as they are
//    (DiskProfile below).
//  - Polygon: the disk's rule with the distance to the edge of a regular
//    polygonSideCount-gon (corners on the circle R, turned by kernelAngle).
//  - Gaussian: exp(-d^2 / sigma^2), sigma = size / 6, drawn as
//    GaussianFalloff(d, sigma) over GaussianFalloff(0, sigma), where
//    GaussianFalloff(r, sigma) = exp(-r^2 / sigma^2) / sigma^2.
//  - Airy disk: 4 (J1(t) / t)^2 with t = d / (size x 0.049147...), cut at
//    d = size / 2; AiryPattern(t) = (J1(t) / t)^2, a t of 0 taken as 1e-11.
//  - Laplacian: (1 - q) exp(-q), q = d^2 / (2 sigma^2), sigma = size / 6.

// The values of "BlurStyle" truncated to an int, in the order of its buttons
// (tool/Controls.h, which checks that it has one button per style).
enum BlurStyleIndex : int {
    kDiskStyle = 0,
    kPolygonStyle = 1,
    kGaussianStyle = 2,
    kAiryDiskStyle = 3,
    kLaplacianStyle = 4,
    kBlurStyleCount,  // the number of styles, one past the last
};

// --- The radial profile shared by the disk and the polygon -------------------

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

// --- The radial shapes ------------------------------------------------------

// The disk, the Gaussian, the Airy disk and the Laplacian depend on the
// distance d alone: each is a function of d, made once per kernel of `size`
// pixels by a DofEngine member (engine/kernels/KernelShapes.cpp) and drawn
// with DrawRadialKernelImage (engine/kernels/KernelFrame.h). The polygon,
// whose value turns with the direction, is drawn pixel by pixel.

class DofEngine;

struct DiskShape {
    double radius;
    DiskBrightness brightness;
    double operator()(double d) const { return DiskProfile(d, radius, brightness); }
};

struct GaussianShape {
    const DofEngine* engine;
    double sigma;
    double atCentre;  // GaussianFalloff(0, sigma)
    double operator()(double d) const;
};

struct AiryDiskShape {
    const DofEngine* engine;
    double tPerPixel;  // 1 / (size x 0.049147...)
    double operator()(double d) const;
};

struct LaplacianShape {
    double qPerSquaredPixel;  // 1 / (2 sigma^2)
    double operator()(double d) const
    {
        const double q = d * d * qPerSquaredPixel;
        return (1.0 - q) * std::exp(-q);
    }
};

// --- The Gaussian's and the Laplacian's width --------------------------------

// sigma of the Gaussian and of the Laplacian kernel for a kernel of `size`
// pixels: size / 6, so that the Gaussian has fallen to exp(-9) at the edge of
// its size.
inline double KernelSigma(double size)
{
    return size * 0.16666666666666666;
}

// --- The polygon's geometry in one direction ---------------------------------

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
