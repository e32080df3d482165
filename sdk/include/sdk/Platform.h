#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Milliseconds from an arbitrary start, wrapping at 2^32 like the system tick
// count the timing line is measured with.
uint32_t GetTickCount();

// Storage that begins on an `alignment` boundary (a power of two), or null
// when it cannot be had. A size of 0 gives a valid, unusable block.
void* AlignedMalloc(size_t size, size_t alignment);
// The same, every byte 0. Large blocks come as fresh pages, which the system
// gives zeroed: their pages cost nothing until they are first touched.
void* AlignedCalloc(size_t size, size_t alignment);
void AlignedFree(void* block);

// Asks the system to back the untouched pages of a large block with huge
// pages where it can. Every first touch of a fresh page costs a fault; a
// frame's images, accumulators and splats run to hundreds of megabytes, and
// at 4 KiB a page their faults outweigh the work done in them. Blocks under
// a few huge pages, and systems without them, are left as they are; the
// contents never change.
void AdviseHugePages(void* block, size_t size);

// The Bessel function of the first kind of order one.
double BesselJ1(double x);

// The machine's physical memory in bytes, 0 when it cannot be told.
uint64_t PhysicalMemoryBytes();

// Memory the process can still take without the system swapping or running
// out, in bytes: MemAvailable in /proc/meminfo on Linux. 0 when it cannot be
// told.
uint64_t AvailableMemoryBytes();

// The "MemAvailable:" line of a /proc/meminfo text in bytes (the file counts
// kB of 1024 bytes); 0 when the text has no such line or it holds no number.
uint64_t MemAvailableOf(const std::string& meminfo);
