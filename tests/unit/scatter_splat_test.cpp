#include "engine/DofEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A bare engine with zeroed accumulators, one row lock per row and a kernel
// table the test fills by hand. Focus lies at 1000 mm and the largest blur is
// 10 pixels, so a splat at 2000 mm has a circle of confusion of exactly 5
// pixels (entry 500) and one at 1 mm one far beyond any hand-made table.
class ScatterTest : public ::testing::Test {
protected:
    static constexpr float kFocus = 1000.0f;
    static constexpr float kFarFromFocus = 1.0f;

    ScatterTest()
    {
        engine.focusDistance = kFocus;
        engine.maxBlur = 10.0f;
    }

    void MakeAccumulators(int width, int height)
    {
        engine.accumulators.Resize(width, height);
        engine.accumulators.AddRGBAChannel("OutRGBA");
        engine.accumulators.AddFloatChannel("Norm");
        engine.rowLocks.resize(static_cast<size_t>(height));
    }

    // Entry 0 holds the weight 1, entry k the given weights, the entries
    // between them nothing; each with its rows' spans, as the table builder
    // gives them, for the square its count of weights makes.
    void SetEntry(size_t k, std::vector<float> weights)
    {
        if (engine.kernelTable.size() <= k) {
            engine.kernelTable.resize(k + 1);
            engine.kernelSpans.resize(k + 1);
        }
        engine.kernelTable[0] = {1.0f};
        engine.kernelSpans[0] = KernelRowSpansOf(engine.kernelTable[0], 1);
        const size_t side = static_cast<size_t>(std::lround(std::sqrt(static_cast<double>(weights.size()))));
        engine.kernelSpans[k] = KernelRowSpansOf(weights, side);
        engine.kernelTable[k] = std::move(weights);
    }

    void Scatter(float x, float y, float distance, const Color& color = Color(1.0f, 1.0f))
    {
        const Splat splat{x, y, color, distance, 1.0f};
        engine.ScatterSplat(&splat);
    }

    float Norm(int x, int y)
    {
        return engine.accumulators.GetFloatChannel("Norm")[y * engine.accumulators.pitch + x];
    }

    Color Out(int x, int y) { return engine.accumulators.GetRGBAChannel("OutRGBA")[y * engine.accumulators.width + x]; }

    // Every Norm value, row after row.
    std::vector<float> NormGrid()
    {
        std::vector<float> grid;
        for (int y = 0; y < engine.accumulators.height; ++y) {
            for (int x = 0; x < engine.accumulators.width; ++x) {
                grid.push_back(Norm(x, y));
            }
        }
        return grid;
    }

    int CoveredPixels()
    {
        int covered = 0;
        for (float norm : NormGrid()) {
            covered += norm != 0.0f ? 1 : 0;
        }
        return covered;
    }

    DofEngine engine;
};

std::vector<float> Ramp(int count)
{
    std::vector<float> weights;
    for (int i = 1; i <= count; ++i) {
        weights.push_back(static_cast<float>(i));
    }
    return weights;
}

Color MakeColor(float r, float g, float b, float a)
{
    return Color(ColorRGB(r, g, b), ColorAlpha(a));
}

}  // namespace

TEST_F(ScatterTest, ASplatAtTheFocusStaysOnItsPixel)
{
    MakeAccumulators(5, 5);
    SetEntry(3, std::vector<float>(9, 1.0f));
    const Color color = MakeColor(0.5f, 0.25f, 0.125f, 2.0f);

    Scatter(2.0f, 2.0f, kFocus, color);

    EXPECT_EQ(CoveredPixels(), 1);
    EXPECT_EQ(Norm(2, 2), 1.0f);
    EXPECT_EQ(Out(2, 2).r, 0.5f);
    EXPECT_EQ(Out(2, 2).g, 0.25f);
    EXPECT_EQ(Out(2, 2).b, 0.125f);
    EXPECT_EQ(Out(2, 2).a, 2.0f);
}

TEST_F(ScatterTest, WithDepthProcessingOffEverySplatStaysOnItsPixel)
{
    MakeAccumulators(5, 5);
    SetEntry(3, std::vector<float>(9, 1.0f));
    engine.depthEnabled = false;

    Scatter(2.0f, 2.0f, kFarFromFocus);

    EXPECT_EQ(CoveredPixels(), 1);
    EXPECT_EQ(Norm(2, 2), 1.0f);
}

// Entry 500 (a circle of confusion of 5 pixels, h = 2) holds the weights 1 to
// 25, so every accumulated value names the kernel element that put it there:
// the kernel lies unmirrored, its first row on the image row y - 2, and the
// part outside the image is dropped.
TEST_F(ScatterTest, AKnownCircleWritesTheKernelsWeightsAroundTheSplatClippedAtTheBorder)
{
    const struct {
        const char* name;
        float x;
        float y;
        std::vector<float> norm;  // 7 x 7, row after row
    } cases[] = {
        {"inside", 3.0f, 3.0f,
         {0, 0,  0,  0,  0,  0,  0,
          0, 1,  2,  3,  4,  5,  0,
          0, 6,  7,  8,  9,  10, 0,
          0, 11, 12, 13, 14, 15, 0,
          0, 16, 17, 18, 19, 20, 0,
          0, 21, 22, 23, 24, 25, 0,
          0, 0,  0,  0,  0,  0,  0}},
        {"top left corner, from element 12", 0.0f, 0.0f,
         {13, 14, 15, 0, 0, 0, 0,
          18, 19, 20, 0, 0, 0, 0,
          23, 24, 25, 0, 0, 0, 0,
          0,  0,  0,  0, 0, 0, 0,
          0,  0,  0,  0, 0, 0, 0,
          0,  0,  0,  0, 0, 0, 0,
          0,  0,  0,  0, 0, 0, 0}},
        {"bottom right corner", 6.0f, 6.0f,
         {0, 0, 0, 0, 0,  0,  0,
          0, 0, 0, 0, 0,  0,  0,
          0, 0, 0, 0, 0,  0,  0,
          0, 0, 0, 0, 0,  0,  0,
          0, 0, 0, 0, 1,  2,  3,
          0, 0, 0, 0, 6,  7,  8,
          0, 0, 0, 0, 11, 12, 13}},
        {"right edge", 6.0f, 3.0f,
         {0, 0, 0, 0, 0,  0,  0,
          0, 0, 0, 0, 1,  2,  3,
          0, 0, 0, 0, 6,  7,  8,
          0, 0, 0, 0, 11, 12, 13,
          0, 0, 0, 0, 16, 17, 18,
          0, 0, 0, 0, 21, 22, 23,
          0, 0, 0, 0, 0,  0,  0}},
    };
    const Color color = MakeColor(1.0f, 2.0f, 3.0f, 4.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.kernelTable.clear();
        MakeAccumulators(7, 7);
        SetEntry(500, Ramp(25));

        Scatter(c.x, c.y, 2000.0f, color);

        EXPECT_EQ(NormGrid(), c.norm);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                const float k = c.norm[static_cast<size_t>(y * 7 + x)];
                EXPECT_EQ(Out(x, y).r, k);
                EXPECT_EQ(Out(x, y).g, 2.0f * k);
                EXPECT_EQ(Out(x, y).b, 3.0f * k);
                EXPECT_EQ(Out(x, y).a, 4.0f * k);
            }
        }
    }
}

// Entry 500 (side 5) is a diamond of the weights 1 to 13 among zeros: where
// the colour is finite, the zeros add nothing, whether the window is whole or
// clipped; an infinite or NaN colour times a zero weight is NaN, which every
// pixel of the window must still receive.
TEST_F(ScatterTest, ZeroWeightsAddNothingToAFiniteColourButNaNToANonFiniteOne)
{
    const std::vector<float> diamond{0, 0,  1, 0,  0,
                                     0, 2,  3, 4,  0,
                                     5, 6,  7, 8,  9,
                                     0, 10, 11, 12, 0,
                                     0, 0,  13, 0,  0};
    const struct {
        const char* name;
        float x;
        float y;
        float red;
    } cases[] = {
        {"finite, inside", 3.0f, 3.0f, 2.0f},     {"finite, at a corner", 0.0f, 6.0f, 2.0f},
        {"infinite, inside", 3.0f, 3.0f, kInfinity}, {"infinite, at a corner", 0.0f, 6.0f, kInfinity},
        {"NaN, inside", 3.0f, 3.0f, kNaN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.kernelTable.clear();
        MakeAccumulators(7, 7);
        SetEntry(500, diamond);

        Scatter(c.x, c.y, 2000.0f, MakeColor(c.red, 1.0f, 1.0f, 1.0f));

        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                const int column = x - static_cast<int>(c.x) + 2;
                const int row = y - static_cast<int>(c.y) + 2;
                const bool inWindow = column >= 0 && column < 5 && row >= 0 && row < 5;
                const float k = inWindow ? diamond[static_cast<size_t>(row * 5 + column)] : 0.0f;
                SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
                EXPECT_EQ(Norm(x, y), k);
                EXPECT_EQ(Out(x, y).g, k);
                if (!inWindow) {
                    EXPECT_EQ(Out(x, y).r, 0.0f);
                } else if (std::isfinite(c.red)) {
                    EXPECT_EQ(Out(x, y).r, c.red * k);
                } else if (k == 0.0f || std::isnan(c.red)) {
                    EXPECT_TRUE(std::isnan(Out(x, y).r));
                } else {
                    EXPECT_EQ(Out(x, y).r, kInfinity);
                }
            }
        }
    }
}

TEST_F(ScatterTest, AFractionalPositionSpreadsOverItsBilinearFootprint)
{
    struct Share {
        int x;
        int y;
        float norm;
    };
    const struct {
        const char* name;
        float x;
        float y;
        std::vector<Share> shares;
    } cases[] = {
        {"half a column: cells (0, 0) and (0, 1)", 10.5f, 20.0f, {{10, 20, 0.5f}, {11, 20, 0.5f}}},
        {"a quarter row: cells (0, 0) and (1, 0)", 3.0f, 4.25f, {{3, 4, 0.75f}, {3, 5, 0.25f}}},
        {"all four cells", 0.5f, 0.5f, {{0, 0, 0.25f}, {1, 0, 0.25f}, {0, 1, 0.25f}, {1, 1, 0.25f}}},
        {"left of the image: only cell (0, 1) lands", -0.5f, 2.0f, {{0, 2, 0.5f}}},
        {"the last column: cell (0, 1) falls outside", 15.5f, 2.0f, {{15, 2, 0.5f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeAccumulators(16, 24);
        SetEntry(0, {1.0f});

        Scatter(c.x, c.y, kFocus, MakeColor(2.0f, 2.0f, 2.0f, 2.0f));

        EXPECT_EQ(CoveredPixels(), static_cast<int>(c.shares.size()));
        for (const Share& share : c.shares) {
            EXPECT_EQ(Norm(share.x, share.y), share.norm) << share.x << ", " << share.y;
            EXPECT_EQ(Out(share.x, share.y).a, 2.0f * share.norm) << share.x << ", " << share.y;
        }
    }
}

// Entries 1 to 5 hold nine weights of value k, so the centre's weight names
// the entry a splat at (2, 2) took; entry 0 leaves the neighbours empty.
TEST_F(ScatterTest, TheCircleOfConfusionPicksItsEntryAndClampsIntoTheTable)
{
    const struct {
        const char* name;
        float distance;
        float focus;
        float maxBlur;
        int entry;
    } cases[] = {
        {"0.03f over 0.01f is exactly 3", 1.0f, 0.0f, 0.03f, 3},
        {"a coc of 5 beyond a table of 6 entries takes the last", 2000.0f, 1000.0f, 10.0f, 5},
        {"distance 0 makes coc infinite: c is maxBlur", 0.0f, 1000.0f, 0.03f, 3},
        {"distance and focus 0 make coc NaN: c is maxBlur", 0.0f, 0.0f, 0.03f, 3},
        {"an infinite maxBlur takes the last entry", 1.0f, 0.0f, kInfinity, 5},
        {"a NaN maxBlur takes the last entry", 1.0f, 0.0f, kNaN, 5},
        {"a quotient beyond 2^31 takes the last entry", 1.0f, 0.0f, 3.0e7f, 5},
        {"a negative coc takes entry 0", -1.0f, 0.0f, 0.03f, 0},
        {"a coc below one step takes entry 0", 1000.5f, 1000.0f, 10.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.kernelTable.clear();
        MakeAccumulators(5, 5);
        for (size_t k = 1; k <= 5; ++k) {
            SetEntry(k, std::vector<float>(9, static_cast<float>(k)));
        }
        engine.focusDistance = c.focus;
        engine.maxBlur = c.maxBlur;

        Scatter(2.0f, 2.0f, c.distance);

        const int entry = Norm(1, 2) == 0.0f ? 0 : static_cast<int>(Norm(2, 2));
        EXPECT_EQ(entry, c.entry);
    }
}

// The quotient c / kernelSizeStep is truncated as a double. A c of
// 5.00999975f (bits 0x40A051EB) over 0.01f is 500.9999864: entry 500, whose
// side is 5; rounded to float first it would be 501.0, entry 501 of side 7.
// Each entry holds the weight k, so the centre's weight names the entry.
TEST_F(ScatterTest, TheEntryIsTheDoubleQuotientTruncated)
{
    const struct {
        const char* name;
        float maxBlur;
        int entry;
        int side;
    } cases[] = {
        {"5.00999975f gives 500.9999864", 10.0199995f, 500, 5},
        {"10 gives 1000.00002", 20.0f, 1000, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.kernelTable.clear();
        MakeAccumulators(15, 15);
        for (const auto& entry : {std::make_pair(500, 5), std::make_pair(501, 7), std::make_pair(999, 11),
                                  std::make_pair(1000, 11), std::make_pair(1001, 11)}) {
            SetEntry(static_cast<size_t>(entry.first),
                     std::vector<float>(static_cast<size_t>(entry.second * entry.second),
                                        static_cast<float>(entry.first)));
        }
        engine.focusDistance = 1.0f;
        engine.maxBlur = c.maxBlur;

        Scatter(7.0f, 7.0f, 2.0f);

        EXPECT_EQ(Norm(7, 7), static_cast<float>(c.entry));
        EXPECT_EQ(CoveredPixels(), c.side * c.side);
    }
}

// Entry k is taken only when it holds (2h + 1)^2 weights for the h the
// scatter works out from k; a wrong h would miss the entry and place the
// splat on its pixel alone.
TEST_F(ScatterTest, EachEntryIsReadAsTheSquareOfItsSide)
{
    const struct {
        size_t k;
        int side;
    } cases[] = {{1, 3}, {300, 3}, {301, 5}, {500, 5}, {501, 7}, {700, 7}, {701, 9}, {1000, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        engine.kernelTable.clear();
        MakeAccumulators(15, 15);
        SetEntry(c.k, std::vector<float>(static_cast<size_t>(c.side * c.side), 1.0f));

        Scatter(7.0f, 7.0f, kFarFromFocus);

        EXPECT_EQ(CoveredPixels(), c.side * c.side);
    }
}

TEST_F(ScatterTest, AnEntryWithoutItsWeightsPutsTheWholeSplatOnItsPixel)
{
    const struct {
        const char* name;
        std::vector<float> entry;
    } cases[] = {
        {"empty: no kernel was made for its size", {}},
        {"fewer weights than its side asks", std::vector<float>(4, 0.25f)},
        {"more weights than its side asks", std::vector<float>(25, 0.04f)},
    };
    const Color color = MakeColor(0.5f, 1.5f, 2.5f, 1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.kernelTable.clear();
        MakeAccumulators(5, 5);
        SetEntry(3, c.entry);

        Scatter(2.0f, 2.0f, kFarFromFocus, color);

        EXPECT_EQ(CoveredPixels(), 1);
        EXPECT_EQ(Norm(2, 2), 1.0f);
        EXPECT_EQ(Out(2, 2).g, 1.5f);
    }
}

TEST_F(ScatterTest, AnEmptyTablePutsTheWholeSplatOnItsPixel)
{
    MakeAccumulators(5, 5);

    Scatter(2.0f, 2.0f, kFarFromFocus);

    EXPECT_EQ(CoveredPixels(), 1);
    EXPECT_EQ(Norm(2, 2), 1.0f);
}

TEST_F(ScatterTest, APositionThatIsNotAPixelReachesNothing)
{
    const float positions[] = {kNaN, kInfinity, -kInfinity, 3.0e9f, -3.0e9f};
    MakeAccumulators(5, 5);
    SetEntry(3, std::vector<float>(9, 1.0f));
    for (const float position : positions) {
        Scatter(position, 2.0f, kFarFromFocus);
        Scatter(2.0f, position, kFarFromFocus);
    }
    EXPECT_EQ(CoveredPixels(), 0);
}

// Weights of 1 keep every sum a small whole number, exact in any order, so
// splats scattered from four threads at once must give exactly the sums of
// one thread.
TEST_F(ScatterTest, ConcurrentSplatsAddUpAsSequentialOnes)
{
    constexpr int kSize = 16;
    constexpr int kThreads = 4;
    constexpr int kSplatsPerThread = 2000;
    std::vector<Splat> splats;
    for (int i = 0; i < kThreads * kSplatsPerThread; ++i) {
        splats.push_back(Splat{static_cast<float>(i * 7 % kSize), static_cast<float>(i * 3 % kSize),
                               Color(1.0f, 1.0f), kFarFromFocus, 1.0f});
    }
    MakeAccumulators(kSize, kSize);
    SetEntry(3, std::vector<float>(9, 1.0f));
    for (const Splat& splat : splats) {
        engine.ScatterSplat(&splat);
    }
    const std::vector<float> sequential = NormGrid();

    MakeAccumulators(kSize, kSize);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, &splats, t] {
            for (int i = t; i < kThreads * kSplatsPerThread; i += kThreads) {
                engine.ScatterSplat(&splats[static_cast<size_t>(i)]);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_EQ(NormGrid(), sequential);
}
