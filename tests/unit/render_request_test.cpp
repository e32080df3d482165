#include "RenderFixture.h"


#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// "Kelvo Pellumbra processing time: <digits> ms\n" in class 40.
bool IsTimingLine(const ConsoleLine& line)
{
    const std::string head = "Kelvo Pellumbra processing time: ";
    const std::string tail = " ms\n";
    const std::string& text = line.second;
    if (line.first != kConsoleInfo || text.size() <= head.size() + tail.size()
        || text.compare(0, head.size(), head) != 0 || text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    const std::string milliseconds = text.substr(head.size(), text.size() - head.size() - tail.size());
    return milliseconds.find_first_not_of("0123456789") == std::string::npos;
}

// Simple settings: the depth map is Normalized between 1 and 2 mm, so a depth
// d lies at 1 + |d| mm and the focus position f at 1 + |f| mm; the largest
// blur is width x MaxBlurSize x 0.01f pixels.
class RenderRequestTest : public RenderFixture {
protected:
    RenderRequestTest()
    {
        SetControl("SettingsType", 0.0);
        SetControl("FocusPosition", 0.0);
    }

    void Blur(double maxBlurSize, double normalize)
    {
        SetControl("MaxBlurSize", maxBlurSize);
        SetControl("Normalize", normalize);
    }
};

TEST_F(RenderRequestTest, WithoutBlurTheOutputIsTheInputWithTheChosenDepthInZ)
{
    // 8 x 12.5 x 0.01f rounds to exactly 1.0, which does not blur.
    Blur(12.5, 1.0);
    SetControl("BlurChannel", 1.0);
    ImagePtr input = MakeImage(8, 4, [](int x, int y) {
        return Pixel{float(x), float(y), float(x + y), 0.5f, 99.0f};
    });
    ImagePtr depth = MakeImage(8, 4, [](int x, int y) {
        return Pixel{7.0f, 7.0f, (x - 3) * 0.25f + y, 7.0f, 7.0f};
    });
    Connect("Input", input.get());
    Connect("DepthMap", depth.get());

    ImagePtr output = Render();

    ASSERT_TRUE(output);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const Pixel p = PixelAt(output.get(), x, y);
            EXPECT_EQ(p.b, float(x));
            EXPECT_EQ(p.g, float(y));
            EXPECT_EQ(p.r, float(x + y));
            EXPECT_EQ(p.a, 0.5f);
            EXPECT_EQ(p.z, (x - 3) * 0.25f + y);
        }
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(RenderRequestTest, WithoutNormalizationPixelsWithoutAlphaGiveNothingButTheTimingLine)
{
    Blur(10.0, 0.0);
    ImagePtr input = MakeImage(16, 8, [](int x, int y) {
        return Pixel{0.5f, 0.25f, 1.0f, (x + y) % 2 == 0 ? 0.0f : -1.0f, x / 16.0f};
    });
    Connect("Input", input.get());

    ImagePtr output = Render();

    ASSERT_TRUE(output);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Pixel p = PixelAt(output.get(), x, y);
            EXPECT_EQ(p.r, 0.0f);
            EXPECT_EQ(p.g, 0.0f);
            EXPECT_EQ(p.b, 0.0f);
            EXPECT_EQ(p.a, 0.0f);
            EXPECT_EQ(p.z, x / 16.0f);
        }
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(IsTimingLine(lines[0])) << lines[0].second;
}

// The weighted mean of one colour is that colour, whatever the kernels. Each
// output value is a quotient of two float sums of at most a few hundred
// products, hence the relative tolerance of 2e-5.
TEST_F(RenderRequestTest, WithNormalizationAFlatImageStaysFlat)
{
    const struct {
        const char* name;
        double blurStyle;
        double badBokeh;
        int blurWidth;
        int blurHeight;
        float blurValue;
    } cases[] = {
        {"disk", 0.0, 0.0, 0, 0, 0.0f},
        {"polygon", 1.0, 0.0, 0, 0, 0.0f},
        {"gaussian", 2.0, 0.0, 0, 0, 0.0f},
        {"airy disk", 3.0, 0.0, 0, 0, 0.0f},
        {"disk with a bad bokeh whose rim a float cannot hold", 0.0, 1e38, 0, 0, 0.0f},
        {"custom 1 x 1", 0.0, 0.0, 1, 1, 1.0f},
        {"custom 2 x 7", 0.0, 0.0, 2, 7, 1.0f},
        {"custom 64 x 3", 0.0, 0.0, 64, 3, 1.0f},
        {"custom 4 x 4 whose sums a float cannot hold", 0.0, 0.0, 4, 4, 3.0e38f},
    };
    Blur(10.0, 1.0);
    SetControl("FocusPosition", 0.5);
    ImagePtr input = MakeImage(32, 32, [](int x, int /*y*/) { return Pixel{0.75f, 0.5f, 0.25f, 1.0f, x / 31.0f}; });
    Connect("Input", input.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetControl("BlurStyle", c.blurStyle);
        SetControl("BadBokeh", c.badBokeh);
        ImagePtr kernel;
        if (c.blurWidth > 0) {
            kernel = MakeImage(c.blurWidth, c.blurHeight, [&](int, int) {
                return Pixel{c.blurValue, c.blurValue, c.blurValue, c.blurValue, 0.0f};
            });
        }
        Connect("BlurImage", kernel.get());

        ImagePtr output = Render();

        ASSERT_TRUE(output);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const Pixel p = PixelAt(output.get(), x, y);
                ASSERT_NEAR(p.r, 0.25f, 0.25f * 2e-5f) << x << ", " << y;
                ASSERT_NEAR(p.g, 0.5f, 0.5f * 2e-5f) << x << ", " << y;
                ASSERT_NEAR(p.b, 0.75f, 0.75f * 2e-5f) << x << ", " << y;
                ASSERT_NEAR(p.a, 1.0f, 2e-5f) << x << ", " << y;
                ASSERT_EQ(p.z, x / 31.0f);
            }
        }
    }
}

TEST_F(RenderRequestTest, ABlurredRequestReleasesItsWorkingData)
{
    Blur(10.0, 1.0);
    ImagePtr input = MakeImage(16, 16, [](int x, int) { return Pixel{1.0f, 1.0f, 1.0f, 1.0f, x / 15.0f}; });
    Connect("Input", input.get());

    ASSERT_TRUE(Render());

    EXPECT_EQ(op->kernelTable.capacity(), 0u);
    EXPECT_EQ(op->splats.capacity(), 0u);
    EXPECT_TRUE(op->accumulators.rgbaChannels.empty());
    EXPECT_TRUE(op->accumulators.floatChannels.empty());
}

// Kernels whose weights sum to 1 and lie wholly inside the image move colour
// about without making or losing any: the output's sums are the sums of the
// pixels with alpha. A pixel without alpha must add nothing. The sums run over
// some 1600 float additions, hence the relative tolerance of 1e-5.
TEST_F(RenderRequestTest, WithoutNormalizationTheColourOfThePixelsWithAlphaIsConserved)
{
    // Focus at 2 mm and depths from 1 to 2 mm: circles of confusion up to
    // 3.2 pixels, kernels up to 5 x 5, so the block 12-19 spreads over 10-21.
    Blur(10.0, 0.0);
    SetControl("FocusPosition", 1.0);
    const auto inBlock = [](int x, int y) { return x >= 12 && x <= 19 && y >= 12 && y <= 19; };
    ImagePtr input = MakeImage(32, 32, [&](int x, int y) {
        if (!inBlock(x, y)) {
            return Pixel{5.0f, 5.0f, 5.0f, (x + y) % 2 == 0 ? 0.0f : -1.0f, 0.0f};
        }
        return Pixel{0.1f * (x - 11), 0.05f * (y - 11), 0.5f, 0.5f + 0.0625f * ((x + y) % 8), ((x * y) % 5) / 4.0f};
    });
    Connect("Input", input.get());

    ImagePtr output = Render();

    ASSERT_TRUE(output);
    double in[4] = {0, 0, 0, 0};
    double out[4] = {0, 0, 0, 0};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const Pixel o = PixelAt(output.get(), x, y);
            const double outValues[4] = {o.r, o.g, o.b, o.a};
            for (int i = 0; i < 4; ++i) {
                out[i] += outValues[i];
            }
            if (inBlock(x, y)) {
                const Pixel p = PixelAt(input.get(), x, y);
                const double inValues[4] = {p.r, p.g, p.b, p.a};
                for (int i = 0; i < 4; ++i) {
                    in[i] += inValues[i];
                }
            } else if (x < 10 || x > 21 || y < 10 || y > 21) {
                EXPECT_EQ(o.a, 0.0f) << x << ", " << y;
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(out[i], in[i], in[i] * 1e-5) << "channel " << i;
    }
}

// A kernel with negative weights can leave a pixel's weight sum at 0 or
// below, where a division would flip its sign or make it NaN: such sums stay
// undivided. Every pixel of a row of five, all alike and out of focus, is
// spread through [-1 1 -1] / 9 (the middle row of the 3 x 3 kernel image;
// the rows above and below fall outside the image). A border pixel then sums
// 1/9 - 1/9 = 0 and an inner one -1/9 + 1/9 - 1/9 = -1/9, exactly, in colour
// and in weight; divided they would be NaN and 1.
TEST_F(RenderRequestTest, WithNormalizationWeightSumsOfZeroOrBelowStayUndivided)
{
    Blur(25.0, 1.0);
    ImagePtr input = MakeImage(5, 1, [](int, int) { return Pixel{1.0f, 1.0f, 1.0f, 1.0f, 1.0f}; });
    ImagePtr kernel = MakeImage(3, 3, [](int x, int y) {
        const float red = x == 1 && y == 1 ? 1.0f : -1.0f;
        return Pixel{0.0f, 0.0f, red, 0.0f, 0.0f};
    });
    Connect("Input", input.get());
    Connect("BlurImage", kernel.get());

    ImagePtr output = Render();

    ASSERT_TRUE(output);
    const float ninth = 1.0f / 9.0f;
    const struct {
        int x;
        float value;
    } cases[] = {{0, 0.0f}, {1, -ninth}, {2, -ninth}, {3, -ninth}, {4, 0.0f}};
    for (const auto& c : cases) {
        const Pixel o = PixelAt(output.get(), c.x, 0);
        EXPECT_EQ(o.r, c.value) << c.x;
        EXPECT_EQ(o.g, c.value) << c.x;
        EXPECT_EQ(o.b, c.value) << c.x;
        EXPECT_EQ(o.a, c.value) << c.x;
    }
}

// Kernel sizes for which no kernel is made leave their table entries empty;
// each splat then stays whole on its own pixel, so the output is the input.
TEST_F(RenderRequestTest, EmptyKernelEntriesLoseNoLight)
{
    const struct {
        const char* name;
        double blurStyle;
        bool zeroCustomKernel;
    } cases[] = {
        {"a blur style outside the five", 7.0, false},
        {"a negative blur style", -1.0, false},
        {"a custom kernel with no red", 0.0, true},
    };
    Blur(25.0, 1.0);
    ImagePtr input = MakeImage(8, 8, [](int x, int y) {
        return Pixel{0.125f * x, 0.125f * y, 0.5f, 0.25f + 0.125f * ((x + y) % 4), x / 7.0f};
    });
    Connect("Input", input.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetControl("BlurStyle", c.blurStyle);
        ImagePtr kernel;
        if (c.zeroCustomKernel) {
            kernel = MakeImage(3, 2, [](int, int) { return Pixel{1.0f, 1.0f, 0.0f, 1.0f, 0.0f}; });
        }
        Connect("BlurImage", kernel.get());

        ImagePtr output = Render();

        ASSERT_TRUE(output);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const Pixel o = PixelAt(output.get(), x, y);
                const Pixel p = PixelAt(input.get(), x, y);
                EXPECT_EQ(o.r, p.r);
                EXPECT_EQ(o.g, p.g);
                EXPECT_EQ(o.b, p.b);
                EXPECT_EQ(o.a, p.a);
            }
        }
    }
}

// With the gate closed the splats of pass 1 stay until the next request, so
// their records can be read.
TEST_F(RenderRequestTest, PassOneMakesOneSplatPerPixelWithAlphaAtItsDistance)
{
    Blur(0.0, 0.0);
    const Pixel pixels[] = {
        {0.1f, 0.2f, 0.3f, 1.0f, 0.5f},     // 1.5 mm
        {0.1f, 0.2f, 0.3f, 0.0f, 0.25f},    // no alpha: no splat
        {0.1f, 0.2f, 0.3f, -1.0f, -0.5f},   // negative alpha: no splat
        {0.4f, 0.5f, 0.6f, 0.5f, -0.5f},    // the absolute depth: 1.5 mm
        {0.4f, 0.5f, 0.6f, 0.5f, kInfinity},
        {0.4f, 0.5f, 0.6f, 0.5f, 3.0e38f},  // beyond the ceiling
        {0.4f, 0.5f, 0.6f, 0.5f, kNaN},
    };
    ImagePtr input = MakeImage(7, 1, [&](int x, int) { return pixels[x]; });
    Connect("Input", input.get());

    ImagePtr output = Render();

    ASSERT_TRUE(output);
    EXPECT_EQ(PixelAt(output.get(), 3, 0).z, -0.5f);
    const float ceiling = op->maxDistance;
    const struct {
        float x;
        float distance;
    } want[] = {{0, 1.5f}, {3, 1.5f}, {4, ceiling}, {5, ceiling}, {6, kNaN}};
    ASSERT_EQ(op->splats.size(), 5u);
    EXPECT_EQ(op->splats.capacity(), 5u) << "the list is taken once, at its size";
    for (size_t i = 0; i < 5; ++i) {
        const Splat& splat = op->splats[i];
        const Pixel& p = pixels[static_cast<int>(want[i].x)];
        EXPECT_EQ(splat.x, want[i].x);
        EXPECT_EQ(splat.y, 0.0f);
        EXPECT_EQ(splat.color.r, p.r);
        EXPECT_EQ(splat.color.g, p.g);
        EXPECT_EQ(splat.color.b, p.b);
        EXPECT_EQ(splat.color.a, p.a);
        if (std::isnan(want[i].distance)) {
            EXPECT_TRUE(std::isnan(splat.distance));
        } else {
            EXPECT_EQ(splat.distance, want[i].distance) << i;
        }
        EXPECT_EQ(splat.weight, 1.0f);
    }

    SetControl("Normalize", 1.0);
    ASSERT_TRUE(Render());
    EXPECT_EQ(op->splats.size(), 7u) << "every pixel, and the last request's splats gone";
}

TEST_F(RenderRequestTest, EmptyImagesAndOutOfRangeSettingsRenderWithoutFault)
{
    const struct {
        const char* name;
        int width;
        int height;
        double maxBlurSize;
        bool blurred;
    } cases[] = {
        {"no pixels", 0, 0, 25.0, false},
        {"no columns", 0, 4, 25.0, false},
        {"no rows: the table is built, no chunk runs", 100, 0, 25.0, true},
        {"a negative blur size", 8, 4, -5.0, false},
        {"a blur size that is not a number", 8, 4, std::nan(""), false},
        {"a huge blur size", 8, 4, 1e30, true},
        {"an infinite blur size", 8, 4, std::numeric_limits<double>::infinity(), true},
    };
    const float depths[] = {kNaN, kInfinity, -kInfinity, -3.0f, 0.5f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        Blur(c.maxBlurSize, 1.0);
        ImagePtr input = MakeImage(c.width, c.height, [&](int x, int y) {
            return Pixel{0.5f, 0.5f, 0.5f, 1.0f, depths[(x + y) % 5]};
        });
        Connect("Input", input.get());

        ImagePtr output = Render();

        ASSERT_TRUE(output);
        EXPECT_EQ(output->Width(), c.width);
        EXPECT_EQ(output->Height(), c.height);
        EXPECT_EQ(lines.size(), c.blurred ? 1u : 0u);
    }
}

// Each case sets the abort flag so that it is first seen at one poll.
TEST_F(RenderRequestTest, AnAbortedRequestGivesItsOutputBackAndSetsNone)
{
    const struct {
        const char* name;
        int width;
        int height;
        bool timingLine;
        std::function<void()> arm;
    } cases[] = {
        {"after the first row of pass 1", 8, 4, false, [this] { op->SetAbortFlag(1); }},
        {"after the kernel table (no rows to poll before it)", 100, 0, false, [this] { op->SetAbortFlag(1); }},
        {"while the scatter's chunks run", 64, 64, true,
         [this] {
             ThreadedOperator::SetWorkerCount(1);
             ThreadedOperator::SetProgressObserver([this](long, long) {
                 if (op->chunkPhase == ChunkPhase::Scatter) {
                     op->SetAbortFlag(1);
                 }
             });
         }},
        {"after the first row of pass 3", 16, 8, true,
         [this] { onLine = [this](int, const std::string&) { op->SetAbortFlag(1); }; }},
    };
    Blur(25.0, 1.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        ImagePtr input = MakeImage(c.width, c.height, [](int x, int) { return Pixel{1.0f, 1.0f, 1.0f, 1.0f, x / 8.0f}; });
        Connect("Input", input.get());
        c.arm();

        EXPECT_FALSE(Render());
        ASSERT_EQ(lines.size(), c.timingLine ? 1u : 0u);
        if (c.timingLine) {
            EXPECT_TRUE(IsTimingLine(lines[0])) << lines[0].second;
        }

        ThreadedOperator::SetProgressObserver(nullptr);
        onLine = nullptr;
        op->SetAbortFlag(0);
        EXPECT_TRUE(Render()) << "the next request starts afresh";
    }
}

// With one worker the table's bands run in index order. The flag is set when
// the first one is done: every later band stops before its first entry, the
// scatter never starts (no timing line) and the request sets no output.
TEST_F(RenderRequestTest, AnAbortWhileTheKernelTableIsBuiltEndsTheRequestBeforeTheScatter)
{
    // 100 wide, MaxBlurSize 25: entries 0 to 2500, dealt to 256 bands; band 0
    // holds entries 1, 257, 513, ...
    Blur(25.0, 1.0);
    ImagePtr input = MakeImage(100, 2, [](int x, int) { return Pixel{1.0f, 1.0f, 1.0f, 1.0f, x / 100.0f}; });
    Connect("Input", input.get());
    ThreadedOperator::SetWorkerCount(1);
    ThreadedOperator::SetProgressObserver([this](long, long) { op->SetAbortFlag(1); });

    EXPECT_FALSE(Render());

    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(op->kernelTable.size(), 2501u);
    for (std::size_t n = 1; n <= 2500; ++n) {
        ASSERT_EQ(op->kernelTable[n].empty(), (n - 1) % 256 != 0) << "entry " << n;
    }
}

// An image 50000 pixels wide blurred by 25 % of its width asks for kernels up
// to 12500 pixels: 1250001 entries, 65119793750801 weights, 260479225003244
// bytes (248412347 MB), more than any machine has. Beside them the request
// holds 40 bytes a pixel of output image and accumulators and 48 of splats,
// its one worker a kernel image of side 12501 (3125500020 bytes), and the
// allocator's 3881469 heaps of table and the worker's last leave up to 32 MiB
// each: 372621540 MB in all. The limit depends on the memory available at the
// time.
TEST_F(RenderRequestTest, AnErrorOnTheRoadIsReportedOnTheConsoleAndSetsNoOutput)
{
    Blur(25.0, 1.0);
    ThreadedOperator::SetWorkerCount(1);
    ImagePtr input = MakeImage(50000, 1, [](int x, int) { return Pixel{1.0f, 1.0f, 1.0f, 1.0f, (x % 100) / 100.0f}; });
    Connect("Input", input.get());

    EXPECT_FALSE(Render());

    const std::string head =
        "Pellumbra error: render needs 372621540 MB (kernel table 248412347 MB), more than the ";
    const std::string tail = " MB allowed (memory available, less room for the host); lower Max Blur Size\n";
    ASSERT_EQ(lines.size(), 1u);
    const std::string& text = lines[0].second;
    EXPECT_EQ(lines[0].first, kConsoleError);
    ASSERT_GT(text.size(), head.size() + tail.size()) << text;
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(text.substr(head.size(), text.size() - head.size() - tail.size()).find_first_not_of("0123456789"),
              std::string::npos)
        << text;
    EXPECT_TRUE(op->kernelTable.empty());

    ImagePtr small = MakeImage(16, 1, [](int x, int) { return Pixel{1.0f, 1.0f, 1.0f, 1.0f, x / 16.0f}; });
    Connect("Input", small.get());
    EXPECT_TRUE(Render()) << "the next request starts afresh";
}

// A bad bokeh that is not a number draws kernels of NaN, which the workers
// refuse as they convert them: the first refusal reaches the request's
// error boundary, every kernel image is given back, and the next request
// starts afresh.
TEST_F(RenderRequestTest, AKernelRefusedOnAWorkerEndsTheRequestWithItsError)
{
    Blur(25.0, 1.0);
    SetControl("BadBokeh", std::nan(""));
    ThreadedOperator::SetWorkerCount(4);
    ImagePtr input = MakeImage(100, 2, [](int x, int) { return Pixel{1.0f, 1.0f, 1.0f, 1.0f, x / 100.0f}; });
    Connect("Input", input.get());

    EXPECT_FALSE(Render());

    const std::string head = "Pellumbra error: kernel image of ";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, kConsoleError);
    EXPECT_EQ(lines[0].second.substr(0, head.size()), head);
    EXPECT_NE(lines[0].second.find(" pixels has a red value that is not a finite number at column "), std::string::npos)
        << lines[0].second;

    SetControl("BadBokeh", 0.0);
    EXPECT_TRUE(Render()) << "the next request starts afresh";
}

// One value that is not finite would make every weight, and so every output
// pixel, NaN. Only the red channel is a kernel: the others may hold anything.
TEST_F(RenderRequestTest, AKernelImageWithARedValueThatIsNotFiniteIsRefused)
{
    const struct {
        const char* name;
        int slot;
        float value;
        bool refused;
    } cases[] = {
        {"NaN in red", kRed, kNaN, true},
        {"infinity in red", kRed, kInfinity, true},
        {"minus infinity in red", kRed, -kInfinity, true},
        {"NaN in green", kGreen, kNaN, false},
    };
    Blur(25.0, 1.0);
    ImagePtr input = MakeImage(8, 8, [](int x, int) { return Pixel{0.5f, 0.5f, 0.5f, 1.0f, x / 7.0f}; });
    Connect("Input", input.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        ImagePtr kernel = MakeImage(3, 2, [](int, int) { return Pixel{1.0f, 1.0f, 1.0f, 1.0f, 0.0f}; });
        kernel->Row(1)[2 * Image::kSlots + c.slot] = c.value;
        Connect("BlurImage", kernel.get());

        ImagePtr output = Render();

        EXPECT_EQ(output == nullptr, c.refused);
        ASSERT_EQ(lines.size(), 1u);
        if (c.refused) {
            EXPECT_EQ(lines[0], ConsoleLine(kConsoleError, "Pellumbra error: Blur image has a red value that is not a "
                                                           "finite number at column 2, row 1\n"));
        } else {
            EXPECT_TRUE(IsTimingLine(lines[0])) << lines[0].second;
        }
    }
}

TEST_F(RenderRequestTest, AFailedPreparationReachesTheCallerWithoutAConsoleLine)
{
    const struct {
        const char* name;
        int depthWidth;
        int depthHeight;
        bool connectInput;
        const char* error;
    } cases[] = {
        {"a depth map one row taller", 8, 5, true, "Input and depth image dimensions are not the same."},
        {"a depth map one column wider", 9, 4, true, "Input and depth image dimensions are not the same."},
        {"no input image", 0, 0, false, "Input image is missing."},
    };
    Blur(25.0, 1.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr input = MakeImage(8, 4, [](int, int) { return Pixel{1.0f, 1.0f, 1.0f, 1.0f, 0.5f}; });
        ImagePtr depth = MakeImage(c.depthWidth, c.depthHeight, [](int, int) { return Pixel{0, 0, 0, 0, 0.5f}; });
        Connect("Input", c.connectInput ? input.get() : nullptr);
        Connect("DepthMap", c.connectInput ? depth.get() : nullptr);

        EXPECT_EQ(RenderError(), c.error);
        EXPECT_TRUE(lines.empty());
    }
}

// Four workers add into a pixel in whatever order they take its row lock, so
// the sums may differ from one worker's in their last bits: each a sum of at
// most a few hundred products, to within 1e-5 of its size.
TEST_F(RenderRequestTest, FourWorkersGiveTheImageOfOne)
{
    Blur(2.0, 1.0);
    SetControl("FocusPosition", 0.3);
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    ImagePtr input = MakeImage(256, 256, [&](int, int) { return Pixel{next(), next(), next(), next(), next()}; });
    Connect("Input", input.get());

    ThreadedOperator::SetWorkerCount(1);
    ImagePtr one = Render();
    ThreadedOperator::SetWorkerCount(4);
    ImagePtr four = Render();

    ASSERT_TRUE(one);
    ASSERT_TRUE(four);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const Pixel a = PixelAt(one.get(), x, y);
            const Pixel b = PixelAt(four.get(), x, y);
            ASSERT_NEAR(a.r, b.r, 1e-5f * std::fmax(1.0f, std::fabs(a.r))) << x << ", " << y;
            ASSERT_NEAR(a.g, b.g, 1e-5f * std::fmax(1.0f, std::fabs(a.g))) << x << ", " << y;
            ASSERT_NEAR(a.b, b.b, 1e-5f * std::fmax(1.0f, std::fabs(a.b))) << x << ", " << y;
            ASSERT_NEAR(a.a, b.a, 1e-5f * std::fmax(1.0f, std::fabs(a.a))) << x << ", " << y;
            ASSERT_EQ(a.z, b.z);
        }
    }
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
