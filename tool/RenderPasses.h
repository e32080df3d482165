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
// KernelEntrySize(n) (engine/kernels/KernelTable.h), left empty when no
// kernel image is made for that size. The blur image is checked first: a red
// value that is not finite throws std::runtime_error
// (engine/kernels/KernelFrame.h). Then the request's memory is checked before
// any of the table is taken: a request above the limit of
// tool/RequestMemory.h throws std::runtime_error. The entries are built on
// the host's worker threads, one chunk per band of tool/KernelTableBands.h,
// through DoMultiProcess with the operator's chunk phase set to the table;
// each entry is made as it would be alone, so the table is the same, bit for
// bit, on any number of workers. An abort leaves the entries not yet begun
// empty; the caller polls the flag afterwards.
void BuildKernelTable(PellumbraOperator& op, Request* request);

// One band of the table's entries, on a worker thread; the abort flag is
// polled before each entry. The table must hold its entries, empty, already.
void BuildKernelBand(PellumbraOperator& op, long band);
