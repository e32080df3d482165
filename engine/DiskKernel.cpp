#include "engine/DiskProfile.h"
#include "engine/DofEngine.h"
#include "engine/KernelFrame.h"
#include "engine/KernelSide.h"

Image* DofEngine::MakeDiskKernel(double size, int minSize)
{
    const double radius = DiskRadius(size);
    const double bokeh = badBokeh;
    const double rimPeak = RimPeak(bokeh);
    return DrawKernelImage(sourceImage, KernelSide(size, minSize),
                           [=](double, double, double d) { return DiskProfile(d, radius, bokeh, rimPeak); });
}
