#pragma once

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
