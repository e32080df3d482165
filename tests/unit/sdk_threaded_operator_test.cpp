/*
 * Tests ThreadedOperator::DoMultiProcess, which runs numbered chunks through the operator on a
 * pool of workers whose size SetWorkerCount sets for the whole process. The tests check that each
 * chunk runs exactly once, that workers overlap, and that the call returns only after all chunks
 * have ended. They also check that a thrown error stops further chunks and is rethrown after the
 * running ones finish, that a chunk can see the abort flag, and that the progress observer hears
 * of each chunk in order.
 */
#include "ChunkRecorder.h"

#include "sdk/ThreadedOperator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Restores the process-wide settings that a test changes.
class ThreadedOperatorTest : public testing::Test {
protected:
    void TearDown() override
    {
        ThreadedOperator::SetWorkerCount(savedWorkers);
        // Clearing the observer keeps a callback that captured a finished test's locals from being
        // called by a later test.
        ThreadedOperator::SetProgressObserver(nullptr);
    }

    // This is read when the fixture is built, before the test body changes it, so TearDown can
    // restore it.
    const int savedWorkers = ThreadedOperator::WorkerCount();
    ChunkRecorder op;
};

}  // namespace

TEST_F(ThreadedOperatorTest, EveryChunkRunsExactlyOnce)
{
    const struct {
        int workers;
        long chunks;
        long reach;  // 0: none given
    } cases[] = {{1, 10, 0}, {4, 1000, 0}, {8, 3, 0}, {3, 1, 0}, {2, 2, 0},
                 {1, 10, 4}, {4, 1000, 300}, {8, 50, 6}, {3, 7, 100}, {8, 3, 1}};
    // The cases include more workers than chunks, a single chunk, and reaches smaller than, close
    // to and larger than the chunk count, down to a reach of 1.
    for (const auto& c : cases) {
        ThreadedOperator::SetWorkerCount(c.workers);
        // The counters are atomic because chunks run on several threads at once; expecting exactly
        // 1 catches both skipped and repeated chunks.
        std::vector<std::atomic<int>> runs(static_cast<size_t>(c.chunks));
        op.onChunk = [&runs](long chunk) { runs[static_cast<size_t>(chunk)].fetch_add(1); };
        op.DoMultiProcess(nullptr, c.chunks, c.reach);
        for (long chunk = 0; chunk < c.chunks; ++chunk) {
            EXPECT_EQ(runs[static_cast<size_t>(chunk)].load(), 1)
                << c.workers << " workers, reach " << c.reach << ", chunk " << chunk << " of " << c.chunks;
        }
    }
}

TEST_F(ThreadedOperatorTest, WorkersRunChunksAtTheSameTime)
{
    // Each chunk waits for a second chunk to have started: one thread alone
    // could never get past the first.
    ThreadedOperator::SetWorkerCount(4);
    std::atomic<int> started{0};
    std::atomic<int> stalled{0};
    std::mutex idsMutex;
    std::set<std::thread::id> ids;
    op.onChunk = [&](long) {
        started.fetch_add(1);
        // A false result from AwaitUntil is counted as a stall instead of failing inside a worker
        // thread.
        if (!AwaitUntil([&] { return started.load() >= 2; })) {
            stalled.fetch_add(1);
        }
        std::lock_guard<std::mutex> lock(idsMutex);
        ids.insert(std::this_thread::get_id());
    };
    op.DoMultiProcess(nullptr, 8);
    EXPECT_EQ(stalled.load(), 0);
    // More than one thread id shows that chunks ran on different threads.
    EXPECT_GT(ids.size(), 1u);
}

TEST_F(ThreadedOperatorTest, ReturnsOnlyWhenEveryChunkHasRun)
{
    ThreadedOperator::SetWorkerCount(4);
    constexpr long kChunks = 64;
    std::vector<long> results(kChunks, -1);  // plain memory: the return must publish it
    op.onChunk = [&results](long chunk) {
        // Delays of 0 to 800 microseconds, chosen by chunk % 5, make the chunks finish out of
        // order.
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (chunk % 5)));
        results[static_cast<size_t>(chunk)] = chunk * chunk;
    };
    op.DoMultiProcess(nullptr, kChunks);
    for (long chunk = 0; chunk < kChunks; ++chunk) {
        EXPECT_EQ(results[static_cast<size_t>(chunk)], chunk * chunk);
    }
}

TEST_F(ThreadedOperatorTest, NoChunksReturnsAtOnce)
{
    ThreadedOperator::SetWorkerCount(4);
    std::atomic<int> runs{0};
    op.onChunk = [&runs](long) { runs.fetch_add(1); };
    op.DoMultiProcess(nullptr, 0);
    // Zero and negative chunk counts both run nothing.
    op.DoMultiProcess(nullptr, -5);
    EXPECT_EQ(runs.load(), 0);
}

TEST_F(ThreadedOperatorTest, AFailedChunkStopsTheRestWithOneWorker)
{
    ThreadedOperator::SetWorkerCount(1);
    std::vector<int> runs(100, 0);
    op.onChunk = [&runs](long chunk) {
        ++runs[static_cast<size_t>(chunk)];
        if (chunk == 5) {
            throw std::runtime_error("chunk 5 failed");
        }
    };
    try {
        op.DoMultiProcess(nullptr, 100);
        FAIL() << "the failure was swallowed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "chunk 5 failed");
    }
    for (long chunk = 0; chunk < 100; ++chunk) {
        // With one worker the chunks run in order, so chunks 0 to 5 ran once and none ran after
        // the failing one.
        EXPECT_EQ(runs[static_cast<size_t>(chunk)], chunk <= 5 ? 1 : 0) << "chunk " << chunk;
    }
}

// In stretches (no reach) and in bands (a reach of 300 chunks) alike.
TEST_F(ThreadedOperatorTest, AFailureIsThrownAfterEveryRunningChunkEnded)
{
    ThreadedOperator::SetWorkerCount(4);
    constexpr long kChunks = 1000;
    for (const long reach : {0L, 300L}) {
        SCOPED_TRACE(reach);
        std::atomic<int> started{0};
        std::atomic<int> ended{0};
        std::vector<std::atomic<int>> runs(kChunks);
        op.onChunk = [&](long chunk) {
            started.fetch_add(1);
            runs[static_cast<size_t>(chunk)].fetch_add(1);
            if (chunk == 3) {
                // The failing chunk counts itself as ended before throwing, so started equals
                // ended only if every other started chunk also finished before DoMultiProcess
                // rethrew.
                ended.fetch_add(1);
                throw std::runtime_error("chunk 3 failed");
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            ended.fetch_add(1);
        };
        EXPECT_THROW(op.DoMultiProcess(nullptr, kChunks, reach), std::runtime_error);
        EXPECT_EQ(started.load(), ended.load());
        // With 1000 chunks of 300 microseconds each, fewer than all having started shows that
        // handing out chunks stopped after the failure.
        EXPECT_LT(started.load(), kChunks) << "chunks went on being handed out";
        for (const auto& count : runs) {
            EXPECT_LE(count.load(), 1);
        }
    }
}

TEST_F(ThreadedOperatorTest, ARunningChunkSeesTheAbortFlag)
{
    ThreadedOperator::SetWorkerCount(2);
    std::atomic<bool> inChunk{false};
    bool seen = false;
    op.onChunk = [&](long) {
        inChunk.store(true);
        // seen is a plain bool, read only after DoMultiProcess has returned and the host thread
        // has been joined.
        seen = AwaitUntil([&] { return op.AbortFlag() != 0; });
    };
    std::thread host([&] {
        AwaitUntil([&] { return inChunk.load(); });
        // The flag is set from another thread while the chunk is waiting, the way a host would
        // abort.
        op.SetAbortFlag(1);
    });
    op.DoMultiProcess(nullptr, 1);
    host.join();
    EXPECT_TRUE(seen);
}

TEST_F(ThreadedOperatorTest, TheObserverHearsOfEveryChunkInTurn)
{
    ThreadedOperator::SetWorkerCount(4);
    std::vector<std::pair<long, long>> heard;  // plain memory: calls are serialised
    ThreadedOperator::SetProgressObserver([&heard](long done, long total) { heard.emplace_back(done, total); });
    op.onChunk = [](long) {};
    op.DoMultiProcess(nullptr, 50);
    ASSERT_EQ(heard.size(), 50u);
    for (size_t i = 0; i < heard.size(); ++i) {
        // The calls arrive as 1 to 50, each with the total; the third call, for example, is (3,
        // 50).
        EXPECT_EQ(heard[i], std::make_pair(static_cast<long>(i) + 1, 50L));
    }
}

TEST_F(ThreadedOperatorTest, WorkerCountIsAtLeastOne)
{
    for (const int asked : {0, -3}) {
        ThreadedOperator::SetWorkerCount(asked);
        // Zero and negative counts are raised to 1.
        EXPECT_EQ(ThreadedOperator::WorkerCount(), 1) << "asked for " << asked;
    }
    ThreadedOperator::SetWorkerCount(6);
    EXPECT_EQ(ThreadedOperator::WorkerCount(), 6);
}

TEST_F(ThreadedOperatorTest, ClassIDNamesTheBaseClass)
{
    EXPECT_TRUE(ThreadedOperator::ClassID == HostID("ThreadedOperator", true));
}
