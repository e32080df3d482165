#include "ChunkRecorder.h"

#include "sdk/ThreadedOperator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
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
