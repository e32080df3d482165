#pragma once

#include "engine/DofEngine.h"
#include "engine/KernelWindow.h"

// DofEngine::ScatterSplat with a chosen way of adding each footprint cell's
// kernel: the scatter itself uses the fastest adder of the processor; the
// plain column loop gives the reference that the others must match bit for
// bit.
void ScatterSplatWith(DofEngine& engine, const Splat& splat, KernelWindowAdder add);
