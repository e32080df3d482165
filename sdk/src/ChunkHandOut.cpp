#include "ChunkHandOut.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The bounds of `pieces` runs of neighbouring chunks that together make 0 to
// total - 1, the first total % pieces of them one chunk longer: run p is
// bounds[p] to bounds[p + 1] - 1.
std::vector<long> Cut(long total, long pieces)
{
    std::vector<long> bounds{0};
    for (long p = 0; p < pieces; ++p) {
        bounds.push_back(bounds.back() + total / pieces + (p < total % pieces ? 1 : 0));
    }
    return bounds;
}

}  // namespace

ChunkHandOut::ChunkHandOut(long total, long workers, long reach)
{
    const long count = std::max(1L, workers);
    const long stretches = 2 * count;
    if (count > 1 && reach > 0 && reach >= total / stretches) {
        firstCut = Cut(total, std::max(1L, total / reach));
        for (size_t b = 0; b + 1 < firstCut.size(); ++b) {
            bands.push_back(Band{firstCut[b], firstCut[b + 1], static_cast<long>(b)});
        }
        bandOfWorker.assign(static_cast<size_t>(count), -1);
        return;
    }
    firstCut = {0, total};
    const std::vector<long> bounds = Cut(total, stretches);
    for (long s = 0; s < stretches; ++s) {
        const Stretch stretch{bounds[static_cast<size_t>(s)], bounds[static_cast<size_t>(s) + 1], true};
        (s < count ? running : waiting).push_back(stretch);
    }
}

bool ChunkHandOut::Next(long worker, long& chunk)
{
    std::lock_guard<std::mutex> lock(mutex);
    return bands.empty() ? NextInStretches(worker, chunk) : NextInBands(worker, chunk);
}

long ChunkHandOut::BandOf(long chunk) const
{
    return static_cast<long>(std::upper_bound(firstCut.begin() + 1, firstCut.end(), chunk) - (firstCut.begin() + 1));
}

bool ChunkHandOut::NextInStretches(long worker, long& chunk)
{
    Stretch& own = running[static_cast<size_t>(worker)];
    if (own.Left() == 0 && !ClaimSecondStretch(own, worker) && !TakeOverFarHalf(own)) {
        return false;
    }
    chunk = own.Take();
    return true;
}

// The worker's own second stretch, or else the first one not yet begun.
bool ChunkHandOut::ClaimSecondStretch(Stretch& own, long worker)
{
    Stretch* second = &waiting[static_cast<size_t>(worker)];
    if (second->Left() == 0) {
        second = nullptr;
        for (Stretch& other : waiting) {
            if (other.Left() != 0) {
                second = &other;
                break;
            }
        }
    }
    if (second == nullptr) {
        return false;
    }
    own = *second;
    second->high = second->low;
    return true;
}

// The busiest stretch keeps the half next to its worker (the smaller one
// when the count is odd); a single chunk left goes to the worker that asks.
bool ChunkHandOut::TakeOverFarHalf(Stretch& own)
{
    Stretch& busiest = *std::max_element(running.begin(), running.end(),
                                         [](const Stretch& a, const Stretch& b) { return a.Left() < b.Left(); });
    if (busiest.Left() == 0) {
        return false;
    }
    const long kept = busiest.Left() / 2;
    if (busiest.upwards) {
        own = Stretch{busiest.low + kept, busiest.high, false};
        busiest.high = busiest.low + kept;
    } else {
        own = Stretch{busiest.low, busiest.high - kept, true};
        busiest.low = busiest.high - kept;
    }
    return true;
}

bool ChunkHandOut::NextInBands(long worker, long& chunk)
{
    long& own = bandOfWorker[static_cast<size_t>(worker)];
    if (own >= 0 && bands[static_cast<size_t>(own)].Left() == 0) {
        own = -1;
    }
    if (own < 0) {
        long next = HeaviestFreeBand(true);
        if (next < 0) {
            next = HeaviestFreeBand(false);
        }
        if (next < 0) {
            next = SplitBusiestBand();
        }
        if (next < 0) {
            return false;
        }
        own = next;
    }
    chunk = bands[static_cast<size_t>(own)].low++;
    return true;
}

// Of the bands with chunks left that no one runs (and, where asked, whose
// neighbours of the first cut no one runs either), the one with the most
// chunks left, the lowest of equal ones; -1 for none.
long ChunkHandOut::HeaviestFreeBand(bool awayFromRunning) const
{
    long heaviest = -1;
    for (long b = 0; b < static_cast<long>(bands.size()); ++b) {
        const Band& band = bands[static_cast<size_t>(b)];
        if (band.Left() == 0 || IsRunning(b) || (awayFromRunning && NextToRunning(band.firstBand))) {
            continue;
        }
        if (heaviest < 0 || band.Left() > bands[static_cast<size_t>(heaviest)].Left()) {
            heaviest = b;
        }
    }
    return heaviest;
}

bool ChunkHandOut::IsRunning(long band) const
{
    return std::find(bandOfWorker.begin(), bandOfWorker.end(), band) != bandOfWorker.end();
}

bool ChunkHandOut::NextToRunning(long firstBand) const
{
    return std::any_of(bandOfWorker.begin(), bandOfWorker.end(), [this, firstBand](long band) {
        return band >= 0 && std::abs(bands[static_cast<size_t>(band)].firstBand - firstBand) == 1;
    });
}

// The running band with the most chunks left keeps its lower half (the
// smaller one when the count is odd), where its worker is; the upper half
// becomes a band of its own, next to it, for the worker that asks. -1 when no
// chunk is left.
long ChunkHandOut::SplitBusiestBand()
{
    const auto busiest = std::max_element(bands.begin(), bands.end(),
                                          [](const Band& a, const Band& b) { return a.Left() < b.Left(); });
    if (busiest == bands.end() || busiest->Left() == 0) {
        return -1;
    }
    const long middle = busiest->low + busiest->Left() / 2;
    const Band upper{middle, busiest->high, busiest->firstBand};
    busiest->high = middle;
    const long at = static_cast<long>(busiest - bands.begin()) + 1;
    bands.insert(bands.begin() + at, upper);
    for (long& band : bandOfWorker) {
        if (band >= at) {
            ++band;
        }
    }
    return at;
}
