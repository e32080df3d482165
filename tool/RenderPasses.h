#pragma once

#include "tool/PellumbraOperator.h"

// The steps of the render road that stand on their own, so that they can be
// run and timed apart from a whole request. Both run on the request thread,
// after DofEngine::Prepare and with op.resultImage made like the source.

enum class Road { Finished, Aborted };

// Pass 1: every output pixel is the source pixel with Z set to the depth as
// read; every pixel with some alpha (every pixel when normalizing) becomes a
// splat at its distance in millimetres, at most maxDistance. The abort flag
// is polled after every row.
Road WriteBaseAndCollectSplats(PellumbraOperator& op);

// Entry 0 is the single weight 1; entry n the weights of the kernel of size
// n x 0.01 pixels, left empty when no kernel image is made for that size.
// The table's size is checked before any of it is taken: a table above the
// limit of tool/KernelTableSize.h throws std::runtime_error.
void BuildKernelTable(PellumbraOperator& op);
