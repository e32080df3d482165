#pragma once

#include <cstddef>

// Where CreatePellumbraOperator gets an operator's memory: a block of `size`
// bytes, or null when memory is exhausted. The host deletes operators with
// delete, so the block must be one that ::operator delete frees.
using OperatorMemorySource = void* (*)(std::size_t size);

// ::operator new (size, std::nothrow).
void* NothrowOperatorMemory(std::size_t size);

// NothrowOperatorMemory unless a test puts a source of its own here, to see
// what the create function does when no memory can be had.
extern OperatorMemorySource operatorMemorySource;
