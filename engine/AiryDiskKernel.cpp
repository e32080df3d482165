#include "engine/DofEngine.h"
#include "engine/KernelFrame.h"
#include "engine/KernelSide.h"
#include "sdk/Platform.h"

#include <cmath>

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

Image* DofEngine::MakeAiryDiskKernel(double size, int minSize)
{
    const double tPerPixel = 1.0 / (size * kScalePerSize);
    return DrawKernelImage(sourceImage, KernelSide(size, minSize), [this, tPerPixel](double, double, double d) {
        const double t = d * tPerPixel;
        return t < kThirdZero ? 4.0 * AiryPattern(t) : 0.0;
    });
}
