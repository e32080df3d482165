#include "engine/scatter/KernelWindow.h"
#include "sdk/Image.h"
#include "sdk/Registry.h"
#include "sdk/ThreadedOperator.h"
#include "tool/PellumbraOperator.h"
#include "tool/RenderRequest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Every kernel-window adder against the plain column loop. Each adder computes
// every column on its own, with the same float products and sums in the same
// order, so within one worker the results are the same to the last bit; the
// only freedom is the bits inside a NaN, which the comparison leaves aside.

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A fixed stream of floats from -1 to 1, now and then a special value.
class Floats {
public:
    explicit Floats(std::uint32_t seed) : seed(seed) {}

    float Next()
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }

    float NextWithSpecials()
    {
        const float value = Next();
        switch ((seed >> 4) % 32) {
        case 0: return 0.0f;
        case 1: return -0.0f;
        case 2: return 1e-40f;  // subnormal
        case 3: return 3e38f;
        case 4: return kInfinity;
        case 5: return kNaN;
        default: return value;
        }
    }

private:
    std::uint32_t seed;
};

bool SameBits(float a, float b)
{
    if (std::isnan(a) && std::isnan(b)) {
        return true;
    }
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A window laid out as the accumulators lay one out: `rows` rows of Colors on
// 16-byte boundaries, from a column `offset` that may start a pair of Colors
// or fall between two, and "Norm" rows of another pitch, read from a larger
// kernel. The out pitch is odd for some column counts, so that consecutive
// rows start on different 32-byte phases. Around every row lie guard values
// that no adder may touch: -0, which even adding 0 would turn into +0.
struct WindowBuffers {
    static constexpr std::size_t kGuard = 8;
    static constexpr std::size_t kRows = 3;

    WindowBuffers(std::size_t columns, std::size_t offset, Floats& values)
        : outPitch(kGuard + offset + columns + kGuard),
          normPitch(outPitch + 1),
          kernelSide(columns + 2),
          weights(kRows * kernelSide),
          norm(kRows * normPitch),
          out(kRows * outPitch),
          locks(kRows)
    {
        for (float& weight : weights) {
            weight = values.NextWithSpecials();
        }
        const std::size_t first = kGuard + offset;
        for (std::size_t r = 0; r < kRows; ++r) {
            for (std::size_t p = 0; p < outPitch; ++p) {
                const bool inside = p >= first && p < first + columns;
                norm[r * normPitch + p] = inside ? values.Next() : -0.0f;
                out[r * outPitch + p] =
                    inside ? Color(ColorRGB(values.Next(), values.Next(), values.Next()), ColorAlpha(values.Next()))
                           : Color(-0.0f, -0.0f);
            }
            norm[r * normPitch + outPitch] = -0.0f;
        }
        window = KernelWindow{weights.data() + 1, kernelSide, norm.data() + first, normPitch,
                              out.data() + first, outPitch, locks.data(), kRows, columns, nullptr, 0};
    }

    bool EveryLockIsFree()
    {
        for (RowLock& lock : locks) {
            if (!lock.mutex->try_lock()) {
                return false;
            }
            lock.mutex->unlock();
        }
        return true;
    }

    // What every adder must do, spelled out column by column: the reference
    // for the window's geometry, which the adders share.
    void AddByHand(const Color& color, float w)
    {
        for (std::size_t r = 0; r < kRows; ++r) {
            for (std::size_t p = 0; p < window.columns; ++p) {
                const float kw = w * window.weights[r * kernelSide + p];
                window.norm[r * normPitch + p] += kw;
                Color& sum = window.out[r * outPitch + p];
                sum.r += color.r * kw;
                sum.g += color.g * kw;
                sum.b += color.b * kw;
                sum.a += color.a * kw;
            }
        }
    }

    std::size_t outPitch;
    std::size_t normPitch;
    std::size_t kernelSide;
    std::vector<float> weights;
    std::vector<float> norm;
    std::vector<Color> out;
    std::vector<RowLock> locks;
    KernelWindow window;
};

// Differences between two windows, as "element: a vs b" lines.
std::string WindowDifferences(const WindowBuffers& expected, const WindowBuffers& actual)
{
    std::string differences;
    const auto check = [&](const char* what, std::size_t i, float a, float b) {
        if (!SameBits(a, b)) {
            differences += std::string(what) + "[" + std::to_string(i) + "]: " + std::to_string(a) + " vs " +
                           std::to_string(b) + "\n";
        }
    };
    for (std::size_t i = 0; i < expected.norm.size(); ++i) {
        check("norm", i, expected.norm[i], actual.norm[i]);
    }
    for (std::size_t i = 0; i < expected.out.size(); ++i) {
        check("out.r", i, expected.out[i].r, actual.out[i].r);
        check("out.g", i, expected.out[i].g, actual.out[i].g);
        check("out.b", i, expected.out[i].b, actual.out[i].b);
        check("out.a", i, expected.out[i].a, actual.out[i].a);
    }
    return differences;
}

TEST(KernelWindowAdders, ThePlainLoopComesFirstAndTheFastestIsListed)
{
    const std::vector<NamedKernelWindowAdder> adders = KernelWindowAdders();
    ASSERT_FALSE(adders.empty());
    EXPECT_EQ(adders.front().add, &AddKernelWindowByColumn);
    bool listed = false;
    for (const NamedKernelWindowAdder& adder : adders) {
        listed = listed || adder.add == FastestKernelWindowAdder();
    }
    EXPECT_TRUE(listed);
}

// Every column count up to three groups of eight and beyond, from every
// start within two pairs of Colors, with subnormal, huge, infinite and NaN
// weights and a few scale factors.
TEST(KernelWindowAdders, EveryAdderGivesTheBitsOfTheColumnLoopAndTouchesNothingElse)
{
    const Color colors[] = {Color(ColorRGB(0.3f, -2.5f, 1e-39f), ColorAlpha(1.0f)),
                            Color(ColorRGB(kInfinity, 0.0f, -0.0f), ColorAlpha(kNaN))};
    const float scales[] = {1.0f, 0.37f, -0.0f, 1e30f};
    for (const NamedKernelWindowAdder& adder : KernelWindowAdders()) {
        for (std::size_t columns = 0; columns <= 27; ++columns) {
            for (std::size_t offset = 0; offset < 4; ++offset) {
                for (const Color& color : colors) {
                    for (const float w : scales) {
                        const std::uint32_t seed = static_cast<std::uint32_t>(columns * 131 + offset * 7 + 1);
                        Floats expectedValues(seed);
                        Floats actualValues(seed);
                        WindowBuffers expected(columns, offset, expectedValues);
                        WindowBuffers actual(columns, offset, actualValues);
                        expected.AddByHand(color, w);
                        adder.add(actual.window, color, w);
                        const std::string differences = WindowDifferences(expected, actual);
                        ASSERT_EQ(differences, "") << adder.name << ", " << columns << " columns from " << offset
                                                   << ", w " << w;
                        ASSERT_TRUE(actual.EveryLockIsFree()) << adder.name;
                    }
                }
            }
        }
    }
}

struct OperatorDeleter {
    void operator()(PellumbraOperator* op) const { delete op; }
};

struct ImageRecycler {
    void operator()(Image* image) const { image->Recycle(); }
};

// An operator prepared by hand for a 61 x 37 picture (a width that is not a
// multiple of 4, so that rows of "Norm" carry padding): focus at 1000 mm,
// largest blur 7.5 pixels, and the kernel table the render road builds for
// that blur, with the Laplacian, whose weights have both signs. The splats
// come from a fixed stream: whole and fractional positions, some near or past
// the border, distances that pick every size of kernel, red with a few
// infinities and NaNs.
class FastScatterTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 61;
    static constexpr int kHeight = 37;
    static constexpr int kSplats = 2600;  // three chunks

    FastScatterTest()
        : op(static_cast<PellumbraOperator*>(CreatePellumbraOperator(nullptr, ScriptVal(), TagList()))),
          picture(new Image(kWidth, kHeight))
    {
        op->sourceImage = picture.get();
        op->DofEngine::sourceImage = picture.get();
        op->blurImage = nullptr;
        op->blurStyle = 4;
        op->depthEnabled = true;
        op->focusDistance = 1000.0f;
        op->maxBlur = 7.5f;
        BuildKernelTable(*op, nullptr);
        op->accumulators.Resize(kWidth, kHeight);
        op->rowLocks.resize(kHeight);
        Floats values(2024);
        for (int i = 0; i < kSplats; ++i) {
            const float x = (i % 3 == 0) ? std::floor(values.Next() * 40.0f + 30.0f) : values.Next() * 40.0f + 30.0f;
            const float y = (i % 3 == 0) ? std::floor(values.Next() * 25.0f + 18.0f) : values.Next() * 25.0f + 18.0f;
            const float distance = 1000.0f + values.Next() * 900.0f;
            const float red = i % 97 == 0 ? kInfinity : i % 89 == 0 ? kNaN : values.Next();
            const Color color(ColorRGB(red, values.Next(), values.Next()), ColorAlpha(values.Next()));
            op->splats.push_back(Splat{x, y, color, distance, 1.0f});
        }
        ZeroAccumulators();
    }

    ~FastScatterTest() override { ThreadedOperator::SetWorkerCount(savedWorkers); }

    void ZeroAccumulators()
    {
        op->accumulators.AddRGBAChannel("OutRGBA");
        op->accumulators.AddFloatChannel("Norm");
    }

    // Every splat in order, each footprint cell's kernel added by `add`.
    void ScatterAll(KernelWindowAdder add)
    {
        ZeroAccumulators();
        for (const Splat& splat : op->splats) {
            ScatterSplatWith(*op, splat, add);
        }
    }

    // "Norm" and "OutRGBA" of every pixel, row after row.
    std::vector<float> Sums()
    {
        const float* norm = op->accumulators.GetFloatChannel("Norm");
        const Color* out = op->accumulators.GetRGBAChannel("OutRGBA");
        std::vector<float> sums;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Color& c = out[y * kWidth + x];
                sums.insert(sums.end(), {norm[y * op->accumulators.pitch + x], c.r, c.g, c.b, c.a});
            }
        }
        return sums;
    }

    // The index of the first value whose bits differ, or -1.
    static long FirstDifference(const std::vector<float>& expected, const std::vector<float>& actual)
    {
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (!SameBits(expected[i], actual[i])) {
                return static_cast<long>(i);
            }
        }
        return -1;
    }

    const int savedWorkers = ThreadedOperator::WorkerCount();
    std::unique_ptr<PellumbraOperator, OperatorDeleter> op;
    std::unique_ptr<Image, ImageRecycler> picture;
};

TEST_F(FastScatterTest, TheSplatsReachEveryKindOfPixelAndKernel)
{
    ScatterAll(AddKernelWindowByColumn);
    const std::vector<float> sums = Sums();
    int negative = 0;
    int notANumber = 0;
    int untouched = 0;
    for (std::size_t i = 0; i < sums.size(); i += 5) {
        negative += sums[i] < 0.0f ? 1 : 0;
        notANumber += std::isnan(sums[i + 1]) ? 1 : 0;
        untouched += sums[i] == 0.0f ? 1 : 0;
    }
    EXPECT_GT(negative, 0) << "no pixel got more negative than positive Laplacian weight";
    EXPECT_GT(notANumber, 0) << "no NaN or infinite colour was spread";
    EXPECT_LT(notANumber, kWidth * kHeight) << "NaN spread everywhere; nothing else is compared";
    EXPECT_EQ(untouched, 0) << "some pixel received no weight";
    EXPECT_GT(op->kernelTable.size(), 700u) << "the largest kernels were not reached";
}

TEST_F(FastScatterTest, EveryAdderGivesTheSameBitsAsThePlainLoop)
{
    ScatterAll(AddKernelWindowByColumn);
    const std::vector<float> expected = Sums();
    for (const NamedKernelWindowAdder& adder : KernelWindowAdders()) {
        ScatterAll(adder.add);
        EXPECT_EQ(FirstDifference(expected, Sums()), -1) << adder.name;
    }
}

// One worker runs the chunks in index order and the splats of a chunk in
// theirs, so the tool's own scatter is the plain loop to the last bit.
TEST_F(FastScatterTest, OneWorkerGivesTheBitsOfThePlainLoop)
{
    ScatterAll(AddKernelWindowByColumn);
    const std::vector<float> expected = Sums();

    ZeroAccumulators();
    ThreadedOperator::SetWorkerCount(1);
    op->DoMultiProcess(nullptr, ChunkCount(op->splats.size()));

    EXPECT_EQ(FirstDifference(expected, Sums()), -1);
}

// Several workers add into a row in the order they get its lock, so only the
// order of the float sums between chunks may differ. A pixel here sums a few
// hundred terms whose magnitudes add up to a few units, so reordering them
// moves a finite sum by well under 1e-5; a non-finite one stays as it is.
TEST_F(FastScatterTest, SeveralWorkersGiveThePlainLoopUpToTheOrderOfTheSums)
{
    ScatterAll(AddKernelWindowByColumn);
    const std::vector<float> expected = Sums();

    ZeroAccumulators();
    ThreadedOperator::SetWorkerCount(3);
    op->DoMultiProcess(nullptr, ChunkCount(op->splats.size()));
    const std::vector<float> actual = Sums();

    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (std::isfinite(expected[i])) {
            ASSERT_NEAR(actual[i], expected[i], 1e-5f) << "value " << i;
        } else {
            ASSERT_TRUE(SameBits(actual[i], expected[i])) << "value " << i;
        }
    }
}

}  // namespace
