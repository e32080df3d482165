#include "ChunkHandOut.h"

#include <algorithm>

ChunkHandOut::ChunkHandOut(long total, long workers, long reach) : total(total)
{
    const long count = std::max(1L, workers);
    const long stretches = 2 * count;
    const long base = total / stretches;
    if (count > 1 && reach > 0 && reach >= base) {
        firstBands = std::max(1L, total / reach);
        bandLength = total / firstBands;
        const long longer = total % firstBands;
        long start = 0;
        for (long b = 0; b < firstBands; ++b) {
            const long length = bandLength + (b < longer ? 1 : 0);
            bands.push_back(Band{start, start + length, 0, b});
            start += length;
        }
        bandOfWorker.assign(static_cast<size_t>(count), -1);
        runnersOfFirstBand.assign(static_cast<size_t>(firstBands), 0);
        return;
    }
    const long extra = total % stretches;
    long start = 0;
    for (long s = 0; s < stretches; ++s) {
        const long length = base + (s < extra ? 1 : 0);
        (s < count ? running : waiting).push_back(Stretch{start, start + length, true});
        start += length;
    }
}

bool ChunkHandOut::Next(long worker, long& chunk)
{
    std::lock_guard<std::mutex> lock(mutex);
    return bands.empty() ? NextInStretches(worker, chunk) : NextInBands(worker, chunk);
}

long ChunkHandOut::BandOf(long chunk) const
{
    if (bands.empty()) {
        return 0;
    }
    const long longer = total % firstBands;
    const long inLonger = longer * (bandLength + 1);
    return chunk < inLonger ? chunk / (bandLength + 1) : longer + (chunk - inLonger) / bandLength;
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
        Leave(own);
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
        Join(next);
        own = next;
    }
    chunk = bands[static_cast<size_t>(own)].low++;
    return true;
}

void ChunkHandOut::Join(long band)
{
    Band& joined = bands[static_cast<size_t>(band)];
    ++joined.runners;
    ++runnersOfFirstBand[static_cast<size_t>(joined.firstBand)];
}

void ChunkHandOut::Leave(long band)
{
    Band& left = bands[static_cast<size_t>(band)];
    --left.runners;
    --runnersOfFirstBand[static_cast<size_t>(left.firstBand)];
}

// Of the bands with chunks left that no one runs (and, where asked, whose
// neighbours of the first cut no one runs either), the one with the most
// chunks left, the lowest of equal ones; -1 for none.
long ChunkHandOut::HeaviestFreeBand(bool awayFromRunning) const
{
    long heaviest = -1;
    for (long b = 0; b < static_cast<long>(bands.size()); ++b) {
        const Band& band = bands[static_cast<size_t>(b)];
        if (band.Left() == 0 || band.runners != 0 || (awayFromRunning && NextToRunning(band.firstBand))) {
            continue;
        }
        if (heaviest < 0 || band.Left() > bands[static_cast<size_t>(heaviest)].Left()) {
            heaviest = b;
        }
    }
    return heaviest;
}

bool ChunkHandOut::NextToRunning(long firstBand) const
{
    const auto runs = [this](long b) {
        return b >= 0 && b < firstBands && runnersOfFirstBand[static_cast<size_t>(b)] != 0;
    };
    return runs(firstBand - 1) || runs(firstBand + 1);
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
    const Band upper{middle, busiest->high, 0, busiest->firstBand};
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
