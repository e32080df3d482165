/*
 * Draws the disk kernel. The radius and brightness are computed once, and the lambda copies them
 * to evaluate the profile at each pixel's distance d.
 */
#include "engine/DiskProfile.h"
#include "engine/DofEngine.h"
#include "engine/KernelFrame.h"
#include "engine/KernelSide.h"

Image* DofEngine::MakeDiskKernel(double size, int minSize)
{
    const double radius = DiskRadius(size);
    const DiskBrightness brightness = BrightnessOf(badBokeh);
    return DrawKernelImage(sourceImage, KernelSide(size, minSize),
                           [=](double, double, double d) { return DiskProfile(d, radius, brightness); });
}
