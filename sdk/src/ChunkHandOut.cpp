#include "ChunkHandOut.h"

#include <algorithm>

ChunkHandOut::ChunkHandOut(long total, long workers)
{
    const long count = std::max(1L, workers);
    const long stretches = 2 * count;
    const long base = total / stretches;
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
