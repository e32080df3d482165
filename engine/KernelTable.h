#pragma once

#include <vector>

// Weights of one kernel per size step of 0.01 pixel: entry n holds the
// row-major weights of the kernel of size n x 0.01 pixels, of side
// max(3, the smallest odd integer not below n x 0.01), their absolute values
// summing to 1; entry 0 holds the single weight 1. An entry stays empty when
// no kernel was made for its size.
using KernelTable = std::vector<std::vector<float>>;
