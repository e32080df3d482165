#pragma once

#include <mutex>
#include <vector>

// Which chunk each worker of one DoMultiProcess call runs next.
//
// Neighbouring chunks tend to work on the same part of a picture, so chunks
// that run at the same time should lie far apart. The caller may say how far
// a chunk's work reaches: chunks i and j touch the same data only when
// |i - j| <= reach (0: the caller does not say).
//
// Stretches, where that reach fits in a stretch (or is not given): the chunk
// range is cut into two stretches of neighbouring chunks per worker: with W
// workers, worker w runs stretch w and then stretch w + W, each upwards in
// index order. The workers thus begin side by side, a stretch apart, and each
// takes its share from two distant parts of the picture, which evens out
// their work. A worker that has run both its stretches first claims a second
// stretch that another worker has not begun, and then takes over the half of
// the busiest stretch that lies away from that stretch's worker, running it
// towards that worker, so that the two come close only as the stretch runs
// out.
//
// Bands, where the reach is longer than a stretch and there are several
// workers: the range is cut into bands of at least `reach` chunks each, so
// that the chunks of two bands with a band between them never touch the same
// data. A worker runs its band upwards in index order; when it is done it
// begins the band with the most chunks left of those not running and not next
// to a running one (the lowest such band of equal ones). Only where no such
// band is left does it take a band next to a running one, and only where no
// band is left that no one runs does it take over the upper half of the
// running band with the most chunks left, as a band of its own.
//
// With one worker the order is the plain index order. Every chunk is handed
// out exactly once.
class ChunkHandOut {
public:
    ChunkHandOut(long total, long workers, long reach = 0);

    // The next chunk for `worker` (0 to workers - 1), or false when every
    // chunk has been handed out.
    bool Next(long worker, long& chunk);

    // The band of a chunk (0 to Bands() - 1) as the range was first cut, in
    // index order; all chunks lie in band 0 where stretches are used.
    long BandOf(long chunk) const;
    long Bands() const { return static_cast<long>(firstCut.size()) - 1; }

private:
    // Chunks low to high - 1, not yet handed out; its worker takes them from
    // the low end upwards or from the high end downwards.
    struct Stretch {
        long low;
        long high;
        bool upwards;
        long Left() const { return high - low; }
        long Take() { return upwards ? low++ : --high; }
    };

    // Chunks low to high - 1 not yet handed out, taken from the low end.
    struct Band {
        long low;
        long high;
        long firstBand;  // the band of the first cut it lies in
        long Left() const { return high - low; }
    };

    bool NextInStretches(long worker, long& chunk);
    bool ClaimSecondStretch(Stretch& own, long worker);
    bool TakeOverFarHalf(Stretch& own);

    bool NextInBands(long worker, long& chunk);
    long HeaviestFreeBand(bool awayFromRunning) const;
    bool IsRunning(long band) const;
    bool NextToRunning(long firstBand) const;
    long SplitBusiestBand();

    std::mutex mutex;
    std::vector<Stretch> running;  // the stretch each worker runs
    std::vector<Stretch> waiting;  // each worker's second stretch, until it is claimed

    // The bounds of the bands as the range was first cut (band b is
    // firstCut[b] to firstCut[b + 1] - 1); one band of every chunk where
    // stretches are used.
    std::vector<long> firstCut;
    std::vector<Band> bands;       // in index order; empty where stretches are used
    std::vector<long> bandOfWorker;  // the band each worker runs, or -1
};
