/*
 * Moves a data window's origin and a display window between an ImageWindows value and an
 * OpenImageIO ImageSpec. When writing, the writer's declared features decide how much of that
 * geometry reaches the output header.
 */
#include "host/ImageWindows.h"

#include <OpenImageIO/imageio.h>

namespace {

bool CanHoldOrigin(const ImageWindows& windows, const OIIO::ImageOutput& output)
{
    const bool negative = windows.dataX < 0 || windows.dataY < 0;
    // An origin with x or y below 0 needs both "origin" and "negativeorigin". For example, data at
    // (-4, 2) stays at 0, 0 for a writer without negative origins.
    return output.supports("origin") && (!negative || output.supports("negativeorigin"));
}

bool HasDisplayWindow(const ImageWindows& windows)
{
    return windows.displayWidth > 0 && windows.displayHeight > 0;
}

}  // namespace

ImageWindows WindowsOfSpec(const OIIO::ImageSpec& spec)
{
    return {spec.x, spec.y, spec.full_x, spec.full_y, spec.full_width, spec.full_height};
}

void PutWindowsOnSpec(const ImageWindows& windows, const OIIO::ImageOutput& output, OIIO::ImageSpec& spec)
{
    if (CanHoldOrigin(windows, output)) {
        spec.x = windows.dataX;
        spec.y = windows.dataY;
    }
    if (HasDisplayWindow(windows) && output.supports("displaywindow")) {
        spec.full_x = windows.displayX;
        spec.full_y = windows.displayY;
        spec.full_width = windows.displayWidth;
        spec.full_height = windows.displayHeight;
    } else {
        // With no display window to keep, the full window becomes the spec's data region,
        // including whatever origin was kept above.
        spec.set_roi_full(spec.roi());
    }
}
