/*
 * Wraps POSIX platform services: a millisecond tick counter, aligned allocation with zeroing and
 * huge-page advice for large blocks, a Bessel function, and total and available memory from
 * sysconf and /proc/meminfo. The allocation and memory queries report failure as null or 0 instead
 * of throwing.
 */
#include "sdk/Platform.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <math.h>
#include <sys/mman.h>
#include <unistd.h>

uint32_t GetTickCount()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // Truncated to 32 bits, so the value wraps after 2^32 ms of steady-clock time, about 49.7
    // days.
    return static_cast<uint32_t>(static_cast<uint64_t>(milliseconds));
}

void* AlignedMalloc(size_t size, size_t alignment)
{
    // A power of two has a single bit set, so alignment & (alignment - 1) is zero: 8 & 7 = 0, but
    // 12 & 11 = 8.
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) {
        return nullptr;
    }
    // A smaller power of two is met by any boundary of sizeof(void*).
    const size_t boundary = alignment < sizeof(void*) ? sizeof(void*) : alignment;
    void* block = nullptr;
    // posix_memalign needs a multiple of sizeof(void*) as the boundary, and a zero-size request
    // may give null, so one byte is asked for instead.
    if (posix_memalign(&block, boundary, size == 0 ? 1 : size) != 0) {
        return nullptr;
    }
    AdviseHugePages(block, size);
    return block;
}

void* AlignedCalloc(size_t size, size_t alignment)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) {
        return nullptr;
    }
    // calloc meets the fundamental alignment, and knows when a block is
    // fresh from the system and needs no clearing.
    if (alignment <= alignof(std::max_align_t)) {
        void* block = std::calloc(size == 0 ? 1 : size, 1);
        AdviseHugePages(block, size);
        return block;
    }
    void* block = AlignedMalloc(size, alignment);
    if (block != nullptr) {
        // posix_memalign does not clear memory, hence the memset on this path.
        std::memset(block, 0, size);
    }
    return block;
}

void AlignedFree(void* block)
{
    std::free(block);
}

void AdviseHugePages(void* block, size_t size)
{
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    // Blocks under 8 MiB, that is four 2 MiB pages, get no advice.
    if (block == nullptr || size < 4 * kHugePage) {
        return;
    }
    // Only whole huge pages inside the block: the advice covers whole pages,
    // and a neighbour's memory is not this block's to advise.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(kHugePage - 1);
    if (begin < end) {
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
}

double BesselJ1(double x)
{
    return ::j1(x);
}

uint64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    const uint64_t count = static_cast<uint64_t>(pages);
    const uint64_t size = static_cast<uint64_t>(pageSize);
    // A product that would overflow 64 bits is reported as 0, the same as an unknown size.
    return count > UINT64_MAX / size ? 0 : count * size;
}

uint64_t MemAvailableOf(const std::string& meminfo)
{
    std::istringstream lines(meminfo);
    std::string line;
    const std::string key = "MemAvailable:";
    while (std::getline(lines, line)) {
        // Only a line that starts with the key counts; shorter and other lines do not match.
        if (line.compare(0, key.size(), key) != 0) {
            continue;
        }
        std::istringstream fields(line.substr(key.size()));
        uint64_t kilobytes = 0;
        std::string unit;
        // The line must read as a number followed by kB; any other form, or a byte count that
        // would overflow, gives 0.
        if (!(fields >> kilobytes >> unit) || unit != "kB" || kilobytes > UINT64_MAX / 1024) {
            return 0;
        }
        return kilobytes * 1024;
    }
    // Text with no MemAvailable line, empty text included, gives 0.
    return 0;
}

uint64_t AvailableMemoryBytes()
{
    std::ifstream file("/proc/meminfo");
    if (!file) {
        return 0;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return MemAvailableOf(text.str());
}
