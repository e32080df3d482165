#pragma once

#include "sdk/Image.h"
#include "sdk/Recycled.h"
#include "tool/PellumbraOperator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// One render request of the operator, PellumbraOperator::Process
// (tool/RenderRequest.cpp), on its road:
//  1. BeginRequest: the images of the links, the output image, the engine's
//     preparation;
//  2. pass 1, WriteBaseAndCollectSplats: the output's base and the splats;
//  3. the blur gate, NoBlurNeeded;
//  4. the kernel table, BuildKernelTable, in bands on the host's workers;
//  5. the scatter, in chunks of splats on the host's workers, timed on the
//     console;
//  6. pass 3, the resolve of the accumulators into the output;
//  7. the release of the working data, and the output handed to the host.
// The output image is held from its making until the host takes it; every
// other way out (abort, a failed preparation, an error) gives it back once.
// Errors of the preparation, a missing "Input" among them, reach the host;
// those of the road, an output image that could not be made among them, are
// reported on the console and the request ends without an output.
//
// The steps that stand on their own are declared here, so that the tests and
// the benchmarks run them as the road does.

enum class Road { Finished, Aborted };

// --- Beginning a request -----------------------------------------------------

// The host's code for the output image's pixel depth (tag 0x10020003).
inline constexpr int kOutputImageDepth = 12;

// Begins a request of `op`: sourceImage and blurImage become the values of
// the links "Input" and "BlurImage" for the request, resultImage a new image
// like the source with the output's pixel depth, held by the owner returned
// (null when it could not be made); then the engine is prepared
// (DofEngine::Prepare) and the splats of an earlier request are released. An
// error of the preparation leaves this function after the owner has given the
// output image back.
Recycled<Image> BeginRequest(PellumbraOperator& op, Request* request);

// --- Decisions ---------------------------------------------------------------

// No blur needed: a largest blur diameter of one pixel or less (or not a
// number) leaves the output as the input with Z set to the depth. 1.0 itself
// does not blur.
inline bool NoBlurNeeded(float maxBlur)
{
    return !(maxBlur > 1.0f);
}

// The PixelRecord slot that "BlurChannel" (0 Z, 1 Red, 2 Green, 3 Blue,
// 4 Alpha) reads the depth from, tested halfway between the buttons: above
// 3.5 Alpha, above 2.5 Blue, above 1.5 Green, above 0.5 Red, else Z.
inline int DepthSlot(float blurChannel)
{
    if (blurChannel > 3.5f) {
        return kAlpha;
    }
    if (blurChannel > 2.5f) {
        return kBlue;
    }
    if (blurChannel > 1.5f) {
        return kGreen;
    }
    if (blurChannel > 0.5f) {
        return kRed;
    }
    return kZ;
}

// --- Pass 1 ------------------------------------------------------------------

// Pass 1: every output pixel is the source pixel with Z set to the depth as
// read; every pixel with some alpha (every pixel when normalizing) becomes a
// splat at its distance in millimetres, at most maxDistance. The splat list
// is taken once, at the count of its splats (when not every pixel makes one,
// a first pass over the alpha counts them). The abort flag is polled after
// every row.
Road WriteBaseAndCollectSplats(PellumbraOperator& op);

// --- The kernel table --------------------------------------------------------

// The kernel table's unit of work on the host's worker threads: one chunk per
// band of entries.
//
// An entry costs about the square of its side, and the side grows with the
// entry's index, so bands of neighbouring entries would cost very different
// amounts. The entries are dealt out in turn instead: entry n (n >= 1) goes to
// band (n - 1) mod bands, so that every band holds entries of every size and
// no two bands differ by more than one entry of each size. Entry 0, the
// single weight 1, belongs to no band.
//
// 256 bands are enough to keep every core busy to the end and to move a
// progress display in small steps, and few enough that handing them out costs
// nothing beside the kernels.
constexpr std::uint64_t kKernelTableBands = 256;

// The bands of a table of entries 0 to lastEntry: one per entry up to 256.
constexpr long KernelTableBandCount(std::uint64_t lastEntry)
{
    return static_cast<long>(std::min(lastEntry, kKernelTableBands));
}

// Band `band`'s entries: first, first + step, first + 2 step, ... up to
// lastEntry. A band outside 0 to KernelTableBandCount - 1 holds none (its first
// entry lies beyond lastEntry).
struct KernelBand {
    std::uint64_t first;
    std::uint64_t step;
};

constexpr KernelBand KernelBandOf(long band, std::uint64_t lastEntry)
{
    const long bands = KernelTableBandCount(lastEntry);
    if (band < 0 || band >= bands) {
        return KernelBand{lastEntry + 1, 1};
    }
    return KernelBand{static_cast<std::uint64_t>(band) + 1, static_cast<std::uint64_t>(bands)};
}

// Entry 0 is the single weight 1; entry n the weights of the kernel of size
// KernelEntrySize(n) (engine/kernels/KernelTable.h), left empty when no
// kernel image is made for that size. The blur image is checked first: a red
// value that is not finite throws std::runtime_error
// (engine/kernels/KernelFrame.h). Then the request's memory is checked before
// any of the table is taken: a request above the limit of
// tool/RequestMemory.h throws std::runtime_error. The entries are built on
// the host's worker threads, one chunk per band (KernelBandOf), through
// DoMultiProcess with the operator's chunk phase set to the table; each
// entry is made as it would be alone, so the table is the same, bit for bit,
// on any number of workers. An abort leaves the entries not yet begun empty;
// the caller polls the flag afterwards.
void BuildKernelTable(PellumbraOperator& op, Request* request);

// One band of the table's entries, on a worker thread; the abort flag is
// polled before each entry. The table must hold its entries, empty, already.
void BuildKernelBand(PellumbraOperator& op, long band);

// --- The scatter -------------------------------------------------------------

// The scatter's unit of work on the host's worker threads.
constexpr std::size_t kSplatsPerChunk = 1000;

// Chunks for `splats` splats, the last one partly filled: (splats + 999) /
// 1000, so 0 splats give 0 chunks, 1000 give 1 and 1001 give 2.
constexpr long ChunkCount(std::size_t splats)
{
    return static_cast<long>(splats / kSplatsPerChunk + (splats % kSplatsPerChunk != 0 ? 1 : 0));
}

// Splats first to end - 1 of one chunk.
struct SplatRange {
    std::size_t first;
    std::size_t end;
};

// Chunk i covers splats 1000 i up to 1000 i + 999, or up to the last splat.
// An index outside 0 to ChunkCount - 1 covers nothing; it is checked before
// it is multiplied, so no index wraps round onto splats of another chunk.
constexpr SplatRange ChunkRange(long chunk, std::size_t splats)
{
    if (chunk < 0 || chunk >= ChunkCount(splats)) {
        return SplatRange{0, 0};
    }
    const std::size_t first = static_cast<std::size_t>(chunk) * kSplatsPerChunk;
    const std::size_t end = splats - first < kSplatsPerChunk ? splats : first + kSplatsPerChunk;
    return SplatRange{first, end};
}

// How many chunks apart two chunks of splats may still add into the same
// accumulator rows, for the host to keep the chunks it runs at once apart:
// a splat on row y reaches rows y - H to y + 1 + H through the largest
// kernel of the table, of half side H (KernelEntryHalfSide of its last
// entry; 0 without depth, where every splat keeps to its own pixel), so
// chunks c < d meet only where d's first row is at most c's last row plus
// 2H + 1. The largest d - c for which that holds, over every c; pass 1
// collects the splats row by row, so each chunk's rows run from its first
// splat's to its last one's.
long ScatterChunkReach(const PellumbraOperator& op);

// The scatter of every splat on the host's worker threads (ScatterSplatChunk
// for each chunk), told the chunks' reach.
void ScatterSplats(PellumbraOperator& op, Request* request);

// The splats of chunk `chunk` (ChunkRange), on a worker thread; the abort
// flag is polled before each.
void ScatterSplatChunk(PellumbraOperator& op, long chunk);
