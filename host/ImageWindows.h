#pragma once

#include <OpenImageIO/oiioversion.h>

OIIO_NAMESPACE_BEGIN
class ImageOutput;
class ImageSpec;
OIIO_NAMESPACE_END

// Where an image file's pixels lie in the picture it describes. The data
// window holds the pixels, and is all that a host image receives; its origin
// may lie anywhere. The display window is the frame of the picture, which
// the data window may fill, overlap or lie within. An image that comes from
// no file has its data window at 0, 0 and no display window of its own.
struct ImageWindows {
    int dataX = 0;
    int dataY = 0;
    // A width of 0: the data window itself.
    int displayX = 0;
    int displayY = 0;
    int displayWidth = 0;
    int displayHeight = 0;
};

// The windows of a file's header.
ImageWindows WindowsOfSpec(const OIIO::ImageSpec& spec);

// Puts the windows on the header of a file of spec.width x spec.height
// pixels, as far as the output's format can hold them: a format without
// origins keeps its pixels at 0, 0 (as does one without negative origins
// for an origin left of or above 0), and one without display windows gets
// the data window as its display window. The writers of such formats
// refuse an origin (BMP), fail on it (FITS) or end the process (JPEG 2000).
void PutWindowsOnSpec(const ImageWindows& windows, const OIIO::ImageOutput& output, OIIO::ImageSpec& spec);
