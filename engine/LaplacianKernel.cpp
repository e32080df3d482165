/*
 * Draws the Laplacian kernel, (1 - q) exp(-q) with q = d^2 / (2 sigma^2), on a square of side
 * KernelSide(size, minSize).
 */
#include "engine/DofEngine.h"
#include "engine/KernelFrame.h"
#include "engine/KernelSide.h"
#include "engine/KernelSigma.h"

#include <cmath>

Image* DofEngine::MakeLaplacianKernel(double size, int minSize)
{
    const double sigma = KernelSigma(size);
    const double sigmaSquared = sigma * sigma;
    // Example: size 12 gives sigma 2 and 1/8 per squared pixel, so at d = 4, q = 2 and the value
    // is -exp(-2).
    const double qPerSquaredPixel = 1.0 / (2.0 * sigmaSquared);
    return DrawKernelImage(sourceImage, KernelSide(size, minSize), [=](double, double, double d) {
        const double q = d * d * qPerSquaredPixel;
        return (1.0 - q) * std::exp(-q);
    });
}
