#include "tool/PellumbraOperator.h"
#include "tool/RenderRequest.h"

#include "sdk/Registry.h"

#include <gtest/gtest.h>

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(SplatChunks, OneChunkPerThousandSplatsOrPart)
{
    const struct {
        size_t splats;
        long chunks;
    } cases[] = {{0, 0}, {1, 1}, {999, 1}, {1000, 1}, {1001, 2}, {2500, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(ChunkCount(c.splats), c.chunks) << c.splats;
    }
}

TEST(SplatChunks, AChunkCoversItsThousandOrWhatRemains)
{
    const struct {
        size_t splats;
        long chunk;
        size_t first;
        size_t end;
    } cases[] = {
        {1000, 0, 0, 1000},
        {1001, 1, 1000, 1001},
        {2500, 0, 0, 1000},
        {2500, 2, 2000, 2500},
    };
    for (const auto& c : cases) {
        const SplatRange range = ChunkRange(c.chunk, c.splats);
        EXPECT_EQ(range.first, c.first) << c.splats << " splats, chunk " << c.chunk;
        EXPECT_EQ(range.end, c.end) << c.splats << " splats, chunk " << c.chunk;
    }
}

// 4294968 x 1000 wraps round to 704 in 32 bits; the index must not bring
// splats 704 to 1703 back a second time.
TEST(SplatChunks, AChunkIndexOutsideTheCountCoversNothing)
{
    const struct {
        size_t splats;
        long chunk;
    } cases[] = {{0, 0}, {1000, 1}, {2500, 3}, {2500, 4}, {2500, -1}, {2500, 4294968}};
    for (const auto& c : cases) {
        const SplatRange range = ChunkRange(c.chunk, c.splats);
        EXPECT_GE(range.first, range.end) << c.splats << " splats, chunk " << c.chunk;
    }
}

struct OperatorDeleter {
    void operator()(PellumbraOperator* op) const { delete op; }
};

// Splat rows as pass 1 collects them; entry 300 of the table has half side
// 1 for the scatter (ceil(300 x 0.01f) = 3), so with it a splat on row y
// reaches rows y - 1 to y + 2, and chunks whose rows lie up to 3 apart meet.
TEST(ScatterChunkReach, IsTheFarthestChunkWhoseRowsTheFootprintsReach)
{
    const struct {
        const char* name;
        int width;          // splats on each row
        int rowStep;        // rows from one splat row to the next
        size_t entries;     // in the kernel table
        bool depthEnabled;
        long reach;
    } cases[] = {
        {"two rows a chunk, no kernel: the footprint's lower row", 500, 1, 1, true, 1},
        {"two rows a chunk, half side 1", 500, 1, 301, true, 2},
        {"half a row a chunk, half side 1", 2000, 1, 301, true, 7},
        {"one row a chunk, half side 1", 1000, 1, 301, true, 3},
        {"one row a chunk on every other row", 1000, 2, 301, true, 1},
        {"without depth every splat keeps to its pixel", 500, 1, 301, false, 1},
        {"no splats", 0, 1, 301, true, 0},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<PellumbraOperator, OperatorDeleter> op(
            static_cast<PellumbraOperator*>(CreatePellumbraOperator(nullptr, ScriptVal(), TagList())));
        op->depthEnabled = c.depthEnabled;
        op->kernelTable.assign(c.entries, {});
        for (int row = 0; c.width > 0 && row < 40; ++row) {
            for (int x = 0; x < c.width; ++x) {
                op->splats.push_back(Splat{static_cast<float>(x), static_cast<float>(row * c.rowStep),
                                           Color(1.0f, 1.0f), 1.0f, 1.0f});
            }
        }
        EXPECT_EQ(ScatterChunkReach(*op), c.reach) << c.name;
    }
}

// An operator whose engine is set by hand: 2500 splats at the focus, splat i
// on pixel i of a 50 x 50 image, so a pixel's weight tells whether its splat
// was scattered.
class ProcessChunkTest : public ::testing::Test {
protected:
    static constexpr int kSide = 50;

    ProcessChunkTest()
        : op(static_cast<PellumbraOperator*>(CreatePellumbraOperator(nullptr, ScriptVal(), TagList())))
    {
        op->depthEnabled = true;
        op->focusDistance = 1.0f;
        op->maxBlur = 10.0f;
        op->kernelTable = {{1.0f}};
        op->accumulators.Resize(kSide, kSide);
        op->accumulators.AddRGBAChannel("OutRGBA");
        op->accumulators.AddFloatChannel("Norm");
        op->rowLocks.resize(kSide);
        for (int i = 0; i < kSide * kSide; ++i) {
            op->splats.push_back(Splat{static_cast<float>(i % kSide), static_cast<float>(i / kSide),
                                       Color(1.0f, 1.0f), 1.0f, 1.0f});
        }
    }

    // The indices of the splats that reached the accumulators.
    std::vector<int> Scattered()
    {
        std::vector<int> scattered;
        const float* norm = op->accumulators.GetFloatChannel("Norm");
        for (int i = 0; i < kSide * kSide; ++i) {
            if (norm[(i / kSide) * op->accumulators.pitch + i % kSide] != 0.0f) {
                scattered.push_back(i);
            }
        }
        return scattered;
    }

    static std::vector<int> Indices(int first, int end)
    {
        std::vector<int> indices;
        for (int i = first; i < end; ++i) {
            indices.push_back(i);
        }
        return indices;
    }

    std::unique_ptr<PellumbraOperator, OperatorDeleter> op;
};

TEST_F(ProcessChunkTest, ScattersTheSplatsOfItsChunkOnly)
{
    op->ProcessChunk(nullptr, 2);
    EXPECT_EQ(Scattered(), Indices(2000, 2500));
}

TEST_F(ProcessChunkTest, AChunkPastTheLastDoesNothing)
{
    op->ProcessChunk(nullptr, 3);
    EXPECT_EQ(Scattered(), Indices(0, 0));
}

TEST_F(ProcessChunkTest, AnAbortFlagStopsTheChunkBeforeItsNextSplat)
{
    op->SetAbortFlag(1);
    op->ProcessChunk(nullptr, 0);
    EXPECT_EQ(Scattered(), Indices(0, 0));
}

// The flag is polled before each splat, so one set while a splat runs lets
// that splat finish and stops the chunk before the next. Splat 500, at
// (0, 10), is the one out of focus: its 3 x 3 kernel reaches rows 9 to 11,
// which it takes in turn. Row 10 is held until its row-9 weight has arrived,
// so the flag is set while splat 500 waits inside the chunk.
TEST_F(ProcessChunkTest, AnAbortFlagSetWhileASplatRunsStopsTheChunkAfterIt)
{
    const float ninth = 1.0f / 9.0f;
    op->kernelTable = {{1.0f}, std::vector<float>(9, ninth)};
    op->splats[500].distance = 1000.0f;
    boost::mutex& row9 = *op->rowLocks[9].mutex;
    boost::mutex& row10 = *op->rowLocks[10].mutex;
    const auto norm = [this](int x, int y) { return op->accumulators.GetFloatChannel("Norm")[y * op->accumulators.pitch + x]; };

    row10.lock();
    std::thread chunk([this] { op->ProcessChunk(nullptr, 0); });
    // A chunk that never reaches row 9 would hold the test for ever: it is
    // given a minute, then released and the test fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool started = false;
    while (!started && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const boost::lock_guard<boost::mutex> lock(row9);
        started = norm(1, 9) > 1.0f;
    }
    EXPECT_TRUE(started) << "splat 500 never added its row-9 weight";
    op->SetAbortFlag(1);
    row10.unlock();
    chunk.join();

    EXPECT_EQ(norm(0, 10), ninth) << "splat 500 finished its rows";
    EXPECT_EQ(norm(1, 11), ninth);
    EXPECT_EQ(norm(1, 10), ninth) << "splat 501 did not run";
    std::vector<int> expected = Indices(0, 500);
    expected.insert(expected.end(), {500, 501, 550, 551});
    EXPECT_EQ(Scattered(), expected);
}

}  // namespace
