#pragma once

// The values of "BlurStyle" truncated to an int, in the order of its buttons.
enum BlurStyleIndex : int {
    kDiskStyle = 0,
    kPolygonStyle = 1,
    kGaussianStyle = 2,
    kAiryDiskStyle = 3,
    kLaplacianStyle = 4,
};
