#pragma once

class Image;

// A fixed picture for the benchmarks: a street seen from 1.1 m above the
// ground, pitched down by 7 degrees, with a 50-degree horizontal field of
// view. A ground plane recedes to a wall 40 m away, and three spheres stand at
// 2.3 m, 5.2 m and 11.5 m. Alpha is 1 everywhere and Z holds each pixel's
// distance along the view in metres, so that with a focus of 4.6 the circles
// of confusion spread from 0 to about 0.86 of the largest blur, much as they
// do in the sample scene. The caller recycles the image.
Image* MakeStreetScene(int width, int height);
