/*
 * Checks how the kernel table build is split into bands and run on several workers.
 * KernelTableBandCount and KernelBandOf deal entries 1 to lastEntry to at most 256 bands in turn.
 * A fixture prepares a request as the render does and builds the whole table on a chosen worker
 * count, so tables can be compared bit for bit. A single band is also run with the abort flag set
 * and then cleared.
 */
#include "RenderFixture.h"

#include "tool/RenderRequest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(KernelTableBands, DealTheEntriesOutInTurn)
{
    const struct {
        std::uint64_t lastEntry;
        // The band count is the number of entries capped at 256: none for lastEntry 0, and 256 for
        // 2500.
        long bands;
    } counts[] = {{0, 0}, {1, 1}, {255, 255}, {256, 256}, {2500, 256}};
    for (const auto& c : counts) {
        EXPECT_EQ(KernelTableBandCount(c.lastEntry), c.bands) << c.lastEntry;
    }

    const struct {
        std::uint64_t lastEntry;
        long band;
        std::uint64_t first;
        std::uint64_t step;
    } bands[] = {
        {2500, 0, 1, 256},
        {2500, 255, 256, 256},
        {10, 0, 1, 10},
        {10, 9, 10, 10},
    };
    // Band b starts at entry b + 1 and steps by the band count. With 2500 entries, band 0 holds 1,
    // 257, 513 and so on, and band 255 holds 256, 512 and so on.
    for (const auto& c : bands) {
        const KernelBand band = KernelBandOf(c.band, c.lastEntry);
        EXPECT_EQ(band.first, c.first) << c.lastEntry << " entries, band " << c.band;
        EXPECT_EQ(band.step, c.step) << c.lastEntry << " entries, band " << c.band;
    }
}

TEST(KernelTableBands, ABandOutsideTheCountHoldsNoEntry)
{
    const struct {
        std::uint64_t lastEntry;
        long band;
    } cases[] = {{0, 0}, {10, 10}, {2500, 256}, {2500, -1}};
    for (const auto& c : cases) {
        // A first entry past lastEntry means a walk from first by step up to lastEntry visits
        // nothing, and this holds for band -1 as well.
        EXPECT_GT(KernelBandOf(c.band, c.lastEntry).first, c.lastEntry) << c.lastEntry << " entries, band " << c.band;
    }
}

// memcmp compares raw bits, so 0.0 against -0.0, or two NaNs with different bits, count as
// different where float == would judge otherwise.
bool SameBits(const KernelTable& a, const KernelTable& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t n = 0; n < a.size(); ++n) {
        if (a[n].size() != b[n].size() || std::memcmp(a[n].data(), b[n].data(), a[n].size() * sizeof(float)) != 0) {
            return false;
        }
    }
    return true;
}

// The kernel table of a request prepared as the render road prepares it,
// built on a chosen number of workers: a picture 64 pixels wide blurred by up
// to 64 x 20 x 0.01f pixels, the float just below 12.8, so entries 0 to 1280
// in 256 bands.
class KernelTableBuildTest : public RenderFixture {
protected:
    KernelTableBuildTest() : input(MakeImage(64, 2, [](int, int) { return Pixel{1, 1, 1, 1, 0}; }))
    {
        SetControl("SettingsType", 0.0);
        SetControl("MaxBlurSize", 20.0);
        SetControl("PolygonSideCount", 7.0);
        SetControl("KernelAngle", 10.0);
        SetControl("BadBokeh", 0.4);
        Connect("Input", input.get());
    }

    // The worker count is set before anything else. The request is captured and the source and
    // blur images set before Prepare, and the table is built only after it. A copy of the
    // operator's table is returned.
    KernelTable TableOn(int workers, Image* blurImage)
    {
        ThreadedOperator::SetWorkerCount(workers);
        Request request;
        request.CaptureInputs(*op);
        op->sourceImage = input.get();
        op->blurImage = blurImage;
        op->Prepare(&request, input.get());
        BuildKernelTable(*op, &request);
        return op->kernelTable;
    }

    ImagePtr input;
};

TEST_F(KernelTableBuildTest, IsTheSameBitForBitOnOneWorkerAndOnSeveral)
{
    ImagePtr custom = MakeImage(17, 11, [](int x, int y) {
        return Pixel{0, 0, static_cast<float>((x * 7 + y * 3) % 10) - 2.5f, 1, 0};
    });
    const struct {
        const char* name;
        double blurStyle;
        Image* blurImage;
    } cases[] = {
        {"disk", 0.0, nullptr},      {"polygon", 1.0, nullptr},   {"gaussian", 2.0, nullptr},
        {"airy disk", 3.0, nullptr}, {"laplacian", 4.0, nullptr}, {"custom kernel", 0.0, custom.get()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetControl("BlurStyle", c.blurStyle);
        const KernelTable one = TableOn(1, c.blurImage);
        // Entry 1280 is 1280 × 0.01f, just below 12.8 pixels. Its ceiling is 13, already odd, so
        // the entry holds 169 weights.
        ASSERT_EQ(one.size(), 1281u);
        ASSERT_EQ(one[1280].size(), 13u * 13u);
        for (const int workers : {3, 8}) {
            EXPECT_TRUE(SameBits(TableOn(workers, c.blurImage), one)) << workers << " workers";
        }
    }
}

TEST_F(KernelTableBuildTest, ABandPollsTheAbortFlagBeforeEachEntry)
{
    const KernelTable whole = TableOn(1, nullptr);
    // Empty entries everywhere except entry 0 make any entry a band writes show up.
    op->kernelTable.assign(whole.size(), {});
    op->kernelTable[0] = {1.0f};

    // Band 0, run with the abort flag set, is expected to write nothing. Band 1, run with the flag
    // clear, fills entries 2, 258, 514, 770 and 1026.
    op->SetAbortFlag(1);
    BuildKernelBand(*op, 0);
    op->SetAbortFlag(0);
    BuildKernelBand(*op, 1);

    for (std::size_t n = 1; n < whole.size(); ++n) {
        // With 256 bands, entry n belongs to band (n − 1) mod 256.
        const bool inBandOne = (n - 1) % 256 == 1;
        EXPECT_EQ(op->kernelTable[n], inBandOne ? whole[n] : std::vector<float>()) << "entry " << n;
    }
}

}  // namespace
