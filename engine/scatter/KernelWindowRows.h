#pragma once

#include "engine/scatter/KernelWindow.h"

#include <boost/thread/lock_guard.hpp>

// Each row of the window in turn, added by `addRow` (weights, norm, out,
// columns) while that row's lock is held, so a worker never holds two.
// Always inlined, so that an adder compiled for a wider instruction set gets
// the loop, and with it its own row body, in its own code.
template <class AddRow>
__attribute__((always_inline)) inline void AddRowsUnderTheirLocks(const KernelWindow& window, const AddRow& addRow)
{
    const float* weights = window.weights;
    float* norm = window.norm;
    Color* out = window.out;
    for (std::size_t r = 0; r < window.rows; ++r) {
        {
            boost::lock_guard<boost::mutex> lock(*window.locks[r].mutex);
            addRow(weights, norm, out, window.columns);
        }
        weights += window.kernelSide;
        norm += window.normPitch;
        out += window.outPitch;
    }
}
