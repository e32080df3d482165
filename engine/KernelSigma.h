#pragma once

// sigma of the Gaussian and of the Laplacian kernel for a kernel of `size`
// pixels: size / 6, so that the Gaussian has fallen to exp(-9) at the edge of
// its size.
inline double KernelSigma(double size)
{
    return size * 0.16666666666666666;
}
