#pragma once

class Image;

// The sample scene: a small ray-traced street seen from 1.1 m above the
// ground, pitched down by 7 degrees, with a 50-degree horizontal field of
// view. Spheres stand at 2.3, 5.2, 11.5, 19 and 26 m on a chequered ground
// that recedes to a wall 40 m away; a grid of lamps hangs on the wall and a
// string of small lamps at 2.4 m. Colour is averaged over 3 x 3 samples per
// pixel; alpha is 1 everywhere and Z holds each pixel's distance along the
// view axis in metres, as a camera's depth pass gives it. The view is the same
// at any size, and the same size always gives the same pixels.
// Null for a negative side or when the storage cannot be had; otherwise the
// caller recycles the image.
Image* DrawSampleScene(int width, int height);
