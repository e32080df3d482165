/*
 * Tests the platform helpers: aligned allocation and freeing, the Bessel function J1, the
 * millisecond tick counter, the physical and available memory figures, and huge-page advice. The
 * allocation cases cover a size of zero and alignments from 1 up to a page, and show that
 * alignments of 0, 3 and 24 are refused with null. Available memory is parsed from meminfo-style
 * text by MemAvailableOf, which gives 0 when the MemAvailable line is missing or is not a number
 * followed by kB.
 */
#include "sdk/Platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

TEST(PlatformTest, AlignedMallocMeetsTheAlignment)
{
    const struct {
        size_t size;
        size_t alignment;
    } cases[] = {{100, 16}, {1, 64}, {4096, 4096}, {0, 16}, {10, 1}, {10, 2}, {10, 4}};
    for (const auto& c : cases) {
        void* block = AlignedMalloc(c.size, c.alignment);
        ASSERT_NE(block, nullptr) << c.size << " bytes on " << c.alignment;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.alignment, 0u) << c.alignment;
        // Writing every byte checks that the whole requested size is usable.
        std::memset(block, 0xab, c.size);
        AlignedFree(block);
    }
}

// Each block is asked for right after a dirty one of its size is given back,
// which the allocator is likely to hand out again.
TEST(PlatformTest, AlignedCallocGivesZeroedBlocksOnTheAlignment)
{
    const struct {
        size_t size;
        size_t alignment;
    } cases[] = {{100, 16}, {5000, 8}, {100, 64}, {5000, 4096}, {0, 16}};
    for (const auto& c : cases) {
        void* dirty = AlignedMalloc(c.size, c.alignment);
        ASSERT_NE(dirty, nullptr);
        // Filling the block with 0xab before freeing it means a reused block shows nonzero bytes
        // unless AlignedCalloc really clears it.
        std::memset(dirty, 0xab, c.size);
        AlignedFree(dirty);

        auto* block = static_cast<unsigned char*>(AlignedCalloc(c.size, c.alignment));
        ASSERT_NE(block, nullptr) << c.size << " bytes on " << c.alignment;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.alignment, 0u) << c.alignment;
        size_t nonZero = 0;
        for (size_t i = 0; i < c.size; ++i) {
            nonZero += block[i] != 0 ? 1 : 0;
        }
        EXPECT_EQ(nonZero, 0u) << c.size << " bytes on " << c.alignment;
        AlignedFree(block);
    }
    for (const size_t alignment : {size_t(0), size_t(3), size_t(24)}) {
        EXPECT_EQ(AlignedCalloc(16, alignment), nullptr) << "alignment " << alignment;
    }
}

TEST(PlatformTest, AlignedMallocRefusesWhatItCannotGive)
{
    for (const size_t alignment : {size_t(0), size_t(3), size_t(24)}) {
        EXPECT_EQ(AlignedMalloc(16, alignment), nullptr) << "alignment " << alignment;
    }
    // Freeing null is allowed and does nothing.
    AlignedFree(nullptr);
}

TEST(PlatformTest, BesselJ1AtKnownValues)
{
    // Tabulated values of J1; 3.8317059702075125 is its first zero above 0.
    const struct {
        double x;
        double j1;
    } cases[] = {{0.0, 0.0}, {1.0, 0.4400505857449335}, {2.0, 0.5767248077568734}, {-1.0, -0.4400505857449335},
                 {3.8317059702075125, 0.0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(BesselJ1(c.x), c.j1, 1e-15) << "J1(" << c.x << ")";
    }
}

TEST(PlatformTest, TickCountAdvancesInMilliseconds)
{
    const uint32_t first = GetTickCount();
    const uint32_t second = GetTickCount();
    // The difference is taken in uint32_t, so a counter that wraps between the two reads still
    // gives a small value; two reads in a row must be less than a second apart.
    EXPECT_LT(static_cast<uint32_t>(second - first), 1000u);
}

TEST(PlatformTest, PhysicalMemoryIsKnownHere)
{
    EXPECT_GT(PhysicalMemoryBytes(), 0u);
}

TEST(PlatformTest, AvailableMemoryIsReadFromMeminfo)
{
    const struct {
        const char* text;
        uint64_t bytes;
    } cases[] = {
        {"MemTotal:       24682156 kB\nMemFree:        19840112 kB\nMemAvailable:   22732304 kB\n", 23277879296u},
        {"MemAvailable: 1 kB", 1024u},
        {"MemTotal:       24682156 kB\nMemFree:        19840112 kB\n", 0u},
        {"MemAvailable:   lots kB\n", 0u},
        {"MemAvailable:   22732304\n", 0u},
        {"MemAvailable:   22732304 MB\n", 0u},
        {"", 0u},
    };
    // For example, 22732304 kB times 1024 gives 23277879296 bytes. A missing MemAvailable line, a
    // value that is not a number, a value with no unit or with MB, and empty text all give 0.
    for (const auto& c : cases) {
        EXPECT_EQ(MemAvailableOf(c.text), c.bytes) << c.text;
    }
    // On a live machine the real figure must be above 0.
    EXPECT_GT(AvailableMemoryBytes(), 0u) << "a Linux machine tells it";
}

// The advice may only change how pages are backed: blocks of every size and
// offset keep their bytes, those beyond the advised huge pages included.
TEST(PlatformTest, HugePageAdviceKeepsEveryByte)
{
    const size_t mebibyte = size_t(1) << 20;
    const struct {
        size_t size;
        size_t offset;
    } cases[] = {{0, 0}, {100, 3}, {3 * mebibyte, 0}, {9 * mebibyte + 123, 4096 + 5}, {16 * mebibyte, 17}};
    for (const auto& c : cases) {
        // The extra offset bytes let the advised range start at an unaligned address inside the
        // vector.
        std::vector<unsigned char> bytes(c.size + c.offset);
        for (size_t i = 0; i < bytes.size(); ++i) {
            // The pattern i * 7 + 1, truncated to a byte, changes from one byte to the next, so a
            // page that came back zeroed would show.
            bytes[i] = static_cast<unsigned char>(i * 7 + 1);
        }
        const std::vector<unsigned char> before = bytes;
        AdviseHugePages(bytes.data() + c.offset, c.size);
        EXPECT_EQ(bytes, before) << c.size << " bytes at offset " << c.offset;
    }
    // A null pointer with a nonzero size must be accepted without a crash.
    AdviseHugePages(nullptr, 16 * mebibyte);
}
