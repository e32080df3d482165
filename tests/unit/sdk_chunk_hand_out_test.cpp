#include "ChunkRecorder.h"

#include "sdk/ThreadedOperator.h"
#include "sdk/src/ChunkHandOut.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

// The order in which DoMultiProcess hands out chunks: each worker runs two
// stretches of neighbouring chunks of its own, so the chunks that run at the
// same time lie a stretch or more apart; a worker that is done claims a
// stretch not yet begun, and then takes over the far half of the busiest
// stretch and runs it towards that stretch's worker.

namespace {

class ChunkHandOutTest : public testing::Test {
protected:
    void TearDown() override { ThreadedOperator::SetWorkerCount(savedWorkers); }

    // Records a chunk's index as it starts.
    void Record(long chunk)
    {
        std::lock_guard<std::mutex> lock(orderMutex);
        order.push_back(chunk);
    }

    const int savedWorkers = ThreadedOperator::WorkerCount();
    ChunkRecorder op;
    std::mutex orderMutex;
    std::vector<long> order;
};

}  // namespace

TEST_F(ChunkHandOutTest, OneWorkerRunsTheChunksInIndexOrder)
{
    ThreadedOperator::SetWorkerCount(1);
    op.onChunk = [this](long chunk) { Record(chunk); };
    op.DoMultiProcess(nullptr, 7);
    EXPECT_EQ(order, (std::vector<long>{0, 1, 2, 3, 4, 5, 6}));
}

// Each worker's first chunk waits until every worker has started one, so the
// first four chunks are the starts of the first four of eight stretches, of
// 13, 13, 13, 12, 12, 12, 12 and 12 chunks.
TEST_F(ChunkHandOutTest, EachWorkerBeginsWithAStretchOfItsOwn)
{
    ThreadedOperator::SetWorkerCount(4);
    std::atomic<int> started{0};
    std::atomic<int> stalled{0};
    std::set<long> first;
    op.onChunk = [&](long chunk) {
        if (started.fetch_add(1) < 4) {
            {
                std::lock_guard<std::mutex> lock(orderMutex);
                first.insert(chunk);
            }
            if (!AwaitUntil([&] { return started.load() >= 4; })) {
                stalled.fetch_add(1);
            }
        }
    };
    op.DoMultiProcess(nullptr, 99);
    EXPECT_EQ(stalled.load(), 0);
    EXPECT_EQ(first, (std::set<long>{0, 13, 26, 39}));
}

// Ten chunks for two workers make the stretches 0-2 and 6-7 for worker 0,
// 3-5 and 8-9 for worker 1. Worker 0 stays in chunk 0 until every other chunk
// has run, so worker 1 runs its own two stretches, then worker 0's second
// one, which worker 0 has not begun, and then takes over the far half of
// what worker 0 has left each time, from its far end: 2, then 1.
TEST_F(ChunkHandOutTest, AWorkerThatIsDoneClaimsStretchesNotBegunAndThenFarHalves)
{
    ThreadedOperator::SetWorkerCount(2);
    std::atomic<bool> firstStarted{false};
    std::atomic<int> others{0};
    bool waited = true;
    op.onChunk = [&](long chunk) {
        if (chunk == 0) {
            firstStarted.store(true);
            waited = AwaitUntil([&] { return others.load() == 9; });
            return;
        }
        if (chunk == 3) {
            AwaitUntil([&] { return firstStarted.load(); });
        }
        Record(chunk);
        others.fetch_add(1);
    };
    op.DoMultiProcess(nullptr, 10);
    EXPECT_TRUE(waited);
    EXPECT_EQ(order, (std::vector<long>{3, 4, 5, 8, 9, 6, 7, 2, 1}));
}

// Chunks of very different lengths make the workers take over halves of
// halves, upwards and downwards, again and again; still every chunk runs once.
TEST_F(ChunkHandOutTest, TakingOverHalvesOverAndOverRunsEveryChunkOnce)
{
    ThreadedOperator::SetWorkerCount(6);
    constexpr long kChunks = 400;
    std::vector<std::atomic<int>> runs(kChunks);
    op.onChunk = [&runs](long chunk) {
        runs[static_cast<size_t>(chunk)].fetch_add(1);
        if (chunk % 7 == 0 || chunk < 40) {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    };
    op.DoMultiProcess(nullptr, kChunks);
    for (long chunk = 0; chunk < kChunks; ++chunk) {
        EXPECT_EQ(runs[static_cast<size_t>(chunk)].load(), 1) << "chunk " << chunk;
    }
}

namespace {

// Workers that ask the hand-out for chunks directly, in an order that a
// seeded random source picks, so that some workers run many chunks while
// another runs one. A worker runs its last chunk until it asks again.
class SimulatedRun {
public:
    SimulatedRun(long total, long workers, long reach, std::uint32_t seed)
        : total(total), handOut(total, workers, reach), random(seed), current(static_cast<size_t>(workers), -1),
          handed(static_cast<size_t>(total), 0)
    {
    }

    // Runs until every worker has been told that no chunk is left, calling
    // `check` before each chunk is recorded as handed out.
    template <class Check>
    void Run(const Check& check)
    {
        std::vector<long> asking(current.size());
        for (size_t w = 0; w < asking.size(); ++w) {
            asking[w] = static_cast<long>(w);
        }
        while (!asking.empty()) {
            const size_t pick = random() % asking.size();
            const long worker = asking[pick];
            long chunk = -1;
            if (!handOut.Next(worker, chunk)) {
                current[static_cast<size_t>(worker)] = -1;
                asking.erase(asking.begin() + static_cast<long>(pick));
                continue;
            }
            check(worker, chunk);
            current[static_cast<size_t>(worker)] = chunk;
            ++handed[static_cast<size_t>(chunk)];
            order.push_back(chunk);
        }
    }

    // The bands of the first cut that another worker than `worker` runs.
    std::set<long> BandsRunByOthers(long worker) const
    {
        std::set<long> bands;
        for (size_t w = 0; w < current.size(); ++w) {
            if (static_cast<long>(w) != worker && current[w] >= 0) {
                bands.insert(handOut.BandOf(current[w]));
            }
        }
        return bands;
    }

    // Bands of the first cut with a chunk not yet handed out.
    std::set<long> BandsWithChunksLeft() const
    {
        std::set<long> bands;
        for (long chunk = 0; chunk < total; ++chunk) {
            if (handed[static_cast<size_t>(chunk)] == 0) {
                bands.insert(handOut.BandOf(chunk));
            }
        }
        return bands;
    }

    const long total;
    ChunkHandOut handOut;
    std::mt19937 random;
    std::vector<long> current;  // the chunk each worker runs, or -1
    std::vector<int> handed;    // times each chunk was handed out
    std::vector<long> order;
};

bool Touches(const std::set<long>& running, long band)
{
    return running.count(band - 1) != 0 || running.count(band) != 0 || running.count(band + 1) != 0;
}

}  // namespace

// With a reach longer than the stretches, the hand-out cuts bands of at least
// that many chunks, so that two bands with one between them never share data.
// A worker that begins a band next to one that another worker runs (or in
// it) may do so only when no band with chunks left stood clear of every
// running band. Every chunk is handed out once, and one worker takes them in
// index order.
TEST(ChunkHandOut, KeepsRunningBandsApartWhileABandClearOfThemIsLeft)
{
    const struct {
        long total;
        long workers;
        long reach;
    } cases[] = {{2074, 8, 188}, {2074, 8, 96}, {1000, 6, 120}, {100, 3, 30}, {37, 5, 9},
                 {50, 4, 50},    {10, 8, 3},    {7, 2, 100},    {2074, 1, 188}, {12, 3, 0}};
    for (const auto& c : cases) {
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << c.total << " chunks, " << c.workers << " workers, reach " << c.reach
                                            << ", seed " << seed);
            SimulatedRun run(c.total, c.workers, c.reach, seed);
            const ChunkHandOut& handOut = run.handOut;
            std::vector<long> size(static_cast<size_t>(handOut.Bands()), 0);
            for (long chunk = 0; chunk < c.total; ++chunk) {
                const long band = handOut.BandOf(chunk);
                ASSERT_TRUE(band >= 0 && band < handOut.Bands());
                ASSERT_TRUE(chunk == 0 || band - handOut.BandOf(chunk - 1) <= 1) << "chunk " << chunk;
                ++size[static_cast<size_t>(band)];
            }
            for (const long length : size) {
                EXPECT_TRUE(handOut.Bands() == 1 || length >= c.reach) << "a band of " << length;
            }
            std::vector<long> bandOfWorker(static_cast<size_t>(c.workers), -1);
            run.Run([&](long worker, long chunk) {
                const long band = handOut.BandOf(chunk);
                long& previous = bandOfWorker[static_cast<size_t>(worker)];
                const std::set<long> running = run.BandsRunByOthers(worker);
                if (band != previous && Touches(running, band)) {
                    for (const long left : run.BandsWithChunksLeft()) {
                        EXPECT_TRUE(Touches(running, left))
                            << "chunk " << chunk << " began band " << band << " while band " << left << " was clear";
                    }
                }
                previous = band;
            });
            for (long chunk = 0; chunk < c.total; ++chunk) {
                EXPECT_EQ(run.handed[static_cast<size_t>(chunk)], 1) << "chunk " << chunk;
            }
            if (c.workers == 1) {
                for (long i = 0; i < c.total; ++i) {
                    EXPECT_EQ(run.order[static_cast<size_t>(i)], i);
                }
            }
        }
    }
}
