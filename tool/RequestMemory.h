#pragma once

#include <cstdint>

class PellumbraOperator;

// The memory one blurred request takes at its peak, and the most it may take.
//
// The peak comes while the kernel table is built: the request then holds its
// output image, the accumulators and the splats, the table grows to its full
// size, and every worker holds the kernel image of the entry it converts. The
// scatter and the resolve take nothing more, and the table, the splats and
// the accumulators are given back before the host takes the output.
//
// A 1920 x 1080 frame at Max Blur Size 10 holds 174 MB before the table (88
// bytes a pixel: 20 of output image, 20 of accumulators, 48 of splats), its
// table takes 915 MB, eight workers' kernel images 6 MB and the allocator's
// heap ends up to 2 MB. The host's own memory, its input image among it, is
// not the request's: the limit leaves room for it.

// Bytes, as doubles, so that no size an int can give overflows them.
struct RequestBytes {
    double held;       // output image, accumulators and splats, taken before the table
    double table;      // the kernel table (engine/kernels/KernelTable.h)
    double working;    // the kernel images the workers convert at once
    double allocator;  // heap ends the allocator leaves unused beside the table
    double Total() const { return held + table + working + allocator; }
};

// What one worker holds beside the table while it converts an entry of side
// `side`: the kernel image, and for a custom kernel of customWidth x
// customHeight pixels the working memory of its resize as well (a custom
// width or height of 0 means a built-in shape). Every entry holds at most
// this for the table's largest side.
double KernelWorkingBytes(int side, int customWidth, int customHeight);

// The allocator gives each worker thread heaps of its own, of 64 MiB, and
// the end of a heap that the next entry's weights do not fit stays unused:
// at most the largest entry's weights for every 64 MiB of table and for
// every worker's last heap. Weights of 32 MiB or more are mapped on their
// own and leave no such end, so no end counts more than that. A 1700 x 1
// frame at Max Blur Size 25 (a table of 9832 MB, entries of up to 427 x 427
// weights) built by 8 workers was seen to leave 91 MB so; this counts 113 MB.
double AllocatorSlackBytes(double tableBytes, int largestSide, long workers);

// The request's bytes for a table of entries 0 to lastEntry built by
// `workers` workers at once, beside `heldBytes` already taken.
RequestBytes RequestBytesOf(double heldBytes, std::uint64_t lastEntry, long workers, int customWidth,
                            int customHeight);

// The most a request may take, and why. With the memory still available
// known (MemAvailable on Linux): that memory, less room for the host and the
// rest of the system (an eighth of it, at least 512 MiB), plus what the
// request already holds, which that figure no longer counts. Otherwise half
// of the machine's physical memory, or 4 GiB where that cannot be told
// either.
struct RequestMemoryLimit {
    double bytes;
    const char* basis;
};
RequestMemoryLimit RequestMemoryLimitOf(std::uint64_t availableBytes, std::uint64_t physicalBytes, double heldBytes);

// The limit for this machine now (sdk/Platform.h).
RequestMemoryLimit CurrentRequestMemoryLimit(double heldBytes);

// Throws std::runtime_error when the request's total exceeds the limit,
// naming both in whole MB (the need rounded up, the limit down), the table's
// share and what to lower, e.g. "render needs 14565 MB (kernel table 14153
// MB), more than the 12288 MB allowed (memory available, less room for the
// host); lower Max Blur Size". In Advanced settings the blur comes from the
// lens, and the advice is "raise F-Stop or move the focus farther beyond the
// focal length" (a focus at the focal length makes the blur infinite, which
// no F-Stop mends).
void EnsureRequestFits(const RequestBytes& need, const RequestMemoryLimit& limit, bool advancedSettings);

// EnsureRequestFits for the operator's current request, after pass 1: it
// holds its output image, the accumulators and the splats' storage, and its
// table of entries 0 to lastEntry is to be built by `workers` workers at once,
// on the blur image when one is connected; against this machine's limit now.
void EnsureRequestFitsMemory(const PellumbraOperator& op, std::uint64_t lastEntry, long workers);
