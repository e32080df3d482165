#pragma once

#include "engine/Color.h"

#include <cstddef>
#include <vector>

// One kernel row of one splat laid on one accumulator row: for each column p
// below `columns`, kw = w x weights[p] (a float product), then
// norm[p] += kw and out[p] += color x kw, each of r, g, b and a a float
// product followed by a float sum. No product is fused with its sum, and each
// column is computed on its own, so every adder below gives every pixel the
// same bits as the plain column loop; they differ only in how many columns
// they take at once. `out` points at Colors, which are 16-byte aligned;
// `weights` and `norm` may start anywhere.
struct KernelRow {
    const float* weights;
    float* norm;
    Color* out;
    std::size_t columns;
};

using KernelRowAdder = void (*)(const KernelRow& row, const Color& color, float w);

// The plain loop, one column at a time: the reference for the others.
void AddKernelRowByColumn(const KernelRow& row, const Color& color, float w);

// SSE2, which every x86-64 processor has: a remainder of one and then two
// columns, then groups of four.
void AddKernelRowSse2(const KernelRow& row, const Color& color, float w);

// AVX2: groups of eight columns, two Colors to a register, the remainders by
// four, two and one, and a first column alone where that puts every pair of
// Colors on a 32-byte boundary. Only for a processor that has AVX2
// (ProcessorHasAvx2).
void AddKernelRowAvx2(const KernelRow& row, const Color& color, float w);

bool ProcessorHasAvx2();

// The fastest adder this processor runs, chosen once: AVX2 where it has it,
// SSE2 on every other x86-64 processor, the plain loop elsewhere.
KernelRowAdder FastestKernelRowAdder();

// Every adder this processor runs, the plain loop first, with its name.
struct NamedKernelRowAdder {
    const char* name;
    KernelRowAdder add;
};
std::vector<NamedKernelRowAdder> KernelRowAdders();
