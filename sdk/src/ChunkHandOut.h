#pragma once

#include <mutex>
#include <vector>

// Which chunk each worker of one DoMultiProcess call runs next.
//
// Neighbouring chunks tend to work on the same part of a picture, so chunks
// that run at the same time should lie far apart. The chunk range is cut into
// two stretches of neighbouring chunks per worker: with W workers, worker w
// runs stretch w and then stretch w + W, each upwards in index order. The
// workers thus begin side by side, a stretch apart, and each takes its share
// from two distant parts of the picture, which evens out their work. A worker
// that has run both its stretches first claims a second stretch that another
// worker has not begun, and then takes over the half of the busiest stretch
// that lies away from that stretch's worker, running it towards that worker,
// so that the two come close only as the stretch runs out. With one worker
// the order is the plain index order. Every chunk is handed out exactly once.
class ChunkHandOut {
public:
    ChunkHandOut(long total, long workers);

    // The next chunk for `worker` (0 to workers - 1), or false when every
    // chunk has been handed out.
    bool Next(long worker, long& chunk);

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

    bool ClaimSecondStretch(Stretch& own, long worker);
    bool TakeOverFarHalf(Stretch& own);

    std::mutex mutex;
    std::vector<Stretch> running;  // the stretch each worker runs
    std::vector<Stretch> waiting;  // each worker's second stretch, until it is claimed
};
