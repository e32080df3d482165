#pragma once

#include "engine/DofEngine.h"
#include "engine/KernelRow.h"

// DofEngine::ScatterSplat with a chosen way of adding each kernel row: the
// scatter itself uses the fastest adder of the processor; the plain column
// loop gives the reference that the others must match bit for bit.
void ScatterSplatWith(DofEngine& engine, const Splat& splat, KernelRowAdder addRow);
