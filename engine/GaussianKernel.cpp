/*
 * Draws the Gaussian kernel. Dividing every value by the centre value cancels the 1/σ² factor and
 * makes the centre exactly 1; for example, at r = σ the value is e^-1, about 0.368.
 */
#include "engine/DofEngine.h"
#include "engine/KernelFrame.h"
#include "engine/KernelSigma.h"
#include "engine/KernelSide.h"

#include <cmath>

namespace {
constexpr double kE = 2.718281828459045;
}

double DofEngine::GaussianFalloff(double r, double sigma) const
{
    const double sigmaSquared = sigma * sigma;
    return std::pow(kE, -(r * r / sigmaSquared)) / sigmaSquared;
}

Image* DofEngine::MakeGaussianKernel(double size, int minSize)
{
    const double sigma = KernelSigma(size);
    const double atCentre = GaussianFalloff(0.0, sigma);
    // sigma and atCentre are computed once per kernel and captured by value, so each pixel costs
    // only one GaussianFalloff call.
    return DrawKernelImage(sourceImage, KernelSide(size, minSize), [this, sigma, atCentre](double, double, double d) {
        return GaussianFalloff(d, sigma) / atCentre;
    });
}
