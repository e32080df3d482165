#pragma once

#include <string>

class Image;

// A kernel is the red channel of its image. One value there that is not a
// finite number would make every weight of the kernel NaN, and with it every
// output pixel that a splat reaches through it.

// Throws std::runtime_error "<name> has a red value that is not a finite
// number at column <x>, row <y>" for the first such pixel in row-major order;
// returns when there is none. A null image has none.
void EnsureFiniteRed(Image* image, const std::string& name);
