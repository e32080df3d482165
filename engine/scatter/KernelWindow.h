#pragma once

#include "engine/Color.h"
#include "engine/RowLock.h"
#include "engine/kernels/KernelTable.h"

#include <cstddef>
#include <vector>

class DofEngine;
struct Splat;

// How the scatter adds a kernel onto the accumulators: the window of one
// footprint cell, the adders that take its columns one at a time or several
// at once (engine/scatter/KernelWindow.cpp, KernelWindowSse2.cpp,
// KernelWindowAvx2.cpp), the choice among them, and the scatter with a
// chosen adder.

// One footprint cell's kernel laid on the accumulators: `rows` kernel rows of
// `columns` weights each, the first at `weights` and each next one
// `kernelSide` weights further, added into as many accumulator rows, the
// first at `norm` and `out` and each next one a pitch further. Row r of the
// window is guarded by locks[r]. Where `spans` is not null, row r adds only
// the columns of spans[r] (kernel columns, of which the window's first is
// `firstColumn`) that lie in the window, and a row left with none takes no
// lock; a null `spans` adds every column of every row.
//
// For each row, under its lock and only under it, and for each column p:
// kw = w x weight (a float product), then norm += kw and out += color x kw,
// each of r, g, b and a a float product followed by a float sum. No product
// is fused with its sum, and each column is computed on its own, so every
// adder below gives every pixel the same bits as the plain column loop; they
// differ only in how many columns they take at once. `out` rows begin on
// Colors, which are 16-byte aligned; `weights` and `norm` may start anywhere.
struct KernelWindow {
    const float* weights;
    std::size_t kernelSide;
    float* norm;
    std::size_t normPitch;
    Color* out;
    std::size_t outPitch;
    const RowLock* locks;
    std::size_t rows;
    std::size_t columns;
    const KernelRowSpan* spans;
    std::size_t firstColumn;
};

using KernelWindowAdder = void (*)(const KernelWindow& window, const Color& color, float w);

// The plain loop, one column at a time: the reference for the others.
void AddKernelWindowByColumn(const KernelWindow& window, const Color& color, float w);

// SSE2, which every x86-64 processor has: in each row a remainder of one and
// then two columns, then groups of four.
void AddKernelWindowSse2(const KernelWindow& window, const Color& color, float w);

// AVX2: in each row groups of eight columns, two Colors to a register, the
// remainders by four, two and one, and a first column alone where that puts
// every pair of Colors on a 32-byte boundary. Only for a processor that has
// AVX2 (ProcessorHasAvx2).
void AddKernelWindowAvx2(const KernelWindow& window, const Color& color, float w);

bool ProcessorHasAvx2();

// The fastest adder this processor runs, chosen once: AVX2 where it has it,
// SSE2 on every other x86-64 processor, the plain loop elsewhere.
KernelWindowAdder FastestKernelWindowAdder();

// Every adder this processor runs, the plain loop first, with its name.
struct NamedKernelWindowAdder {
    const char* name;
    KernelWindowAdder add;
};
std::vector<NamedKernelWindowAdder> KernelWindowAdders();

// DofEngine::ScatterSplat with a chosen way of adding each footprint cell's
// kernel (engine/scatter/Scatter.cpp): the scatter itself uses the fastest
// adder of the processor; the plain column loop gives the reference that the
// others must match bit for bit.
void ScatterSplatWith(DofEngine& engine, const Splat& splat, KernelWindowAdder add);
