#pragma once

#include <vector>

// Weights of one kernel per size step of 0.01 pixel: entry n holds the
// row-major weights of the kernel of size n x 0.01 pixels, of side
// max(3, the smallest odd integer not below n x 0.01), their absolute values
// summing to 1; entry 0 holds the single weight 1. An entry stays empty when
// no kernel was made for its size.
using KernelTable = std::vector<std::vector<float>>;

// The side of a kernel's square image, worked out from the kernel's size in
// pixels alone: the scatter finds a kernel's side again from its table index,
// so both must follow this one rule.

// odd(c) = 1 - 2 trunc(c x -0.5) for a whole number c: c when c is odd,
// c + 1 when it is even, 1 for 0. Exact for every whole double.
double MakeOdd(double wholeNumber);

// odd(ceil(size)), or minSize where minSize is larger (a signed comparison).
// 0 where that side is not a whole number from 1 to INT_MAX: a NaN size, an
// infinite one, a side beyond what an int holds, or a side below 1. Working
// in double keeps every such size clear of an undefined conversion to int.
int KernelSide(double size, int minSize);
