#pragma once

#include "sdk/Image.h"

// The decisions of the render road that stand on their own.

// No blur needed: a largest blur diameter of one pixel or less (or not a
// number) leaves the output as the input with Z set to the depth. 1.0 itself
// does not blur.
inline bool NoBlurNeeded(float maxBlur)
{
    return !(maxBlur > 1.0f);
}

// The PixelRecord slot that "BlurChannel" (0 Z, 1 Red, 2 Green, 3 Blue,
// 4 Alpha) reads the depth from, tested halfway between the buttons: above
// 3.5 Alpha, above 2.5 Blue, above 1.5 Green, above 0.5 Red, else Z.
inline int DepthSlot(float blurChannel)
{
    if (blurChannel > 3.5f) {
        return kAlpha;
    }
    if (blurChannel > 2.5f) {
        return kBlue;
    }
    if (blurChannel > 1.5f) {
        return kGreen;
    }
    if (blurChannel > 0.5f) {
        return kRed;
    }
    return kZ;
}
