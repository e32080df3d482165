#pragma once

#include "engine/scatter/KernelWindow.h"

#include <boost/thread/lock_guard.hpp>

#include <algorithm>

// The columns of one window row that it adds, from the window's first.
struct WindowRowColumns {
    std::size_t skipped;
    std::size_t count;
};

// The whole row, or the part of its span that lies in the window.
__attribute__((always_inline)) inline WindowRowColumns ColumnsOfRow(const KernelWindow& window, std::size_t r)
{
    if (window.spans == nullptr) {
        return WindowRowColumns{0, window.columns};
    }
    const std::size_t first = std::max<std::size_t>(window.spans[r].first, window.firstColumn);
    const std::size_t end = std::min<std::size_t>(window.spans[r].end, window.firstColumn + window.columns);
    return first < end ? WindowRowColumns{first - window.firstColumn, end - first} : WindowRowColumns{0, 0};
}

// Each row of the window in turn, its columns (ColumnsOfRow) added by
// `addRow` (weights, norm, out, columns) while that row's lock is held, so a
// worker never holds two. Always inlined, so that an adder compiled for a
// wider instruction set gets the loop, and with it its own row body, in its
// own code.
template <class AddRow>
__attribute__((always_inline)) inline void AddRowsUnderTheirLocks(const KernelWindow& window, const AddRow& addRow)
{
    const float* weights = window.weights;
    float* norm = window.norm;
    Color* out = window.out;
    for (std::size_t r = 0; r < window.rows; ++r) {
        const WindowRowColumns columns = ColumnsOfRow(window, r);
        if (columns.count != 0) {
            boost::lock_guard<boost::mutex> lock(*window.locks[r].mutex);
            addRow(weights + columns.skipped, norm + columns.skipped, out + columns.skipped, columns.count);
        }
        weights += window.kernelSide;
        norm += window.normPitch;
        out += window.outPitch;
    }
}
