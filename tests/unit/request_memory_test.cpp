#include "ErrorText.h"

#include "sdk/Image.h"
#include "tool/RequestMemory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double kMiB = 1048576.0;
constexpr double kGiB = 1073741824.0;

// A kernel image holds five floats a pixel: 20 bytes.
TEST(RequestMemory, AWorkerHoldsTheKernelImageAndAResizesWorkingMemory)
{
    EXPECT_EQ(KernelWorkingBytes(3, 0, 0), 180.0);
    EXPECT_EQ(KernelWorkingBytes(97, 0, 0), 188180.0);
    EXPECT_EQ(KernelWorkingBytes(5, 2048, 2048), 500.0 + Image::ResizeWorkingBytes(2048, 2048, 5, 5));
}

// Each 64 MiB heap of table, and each worker's last heap, may leave unused
// up to the largest entry's weights, 4 side^2 bytes, and never more than the
// 32 MiB from which a block is mapped on its own.
TEST(RequestMemory, TheAllocatorMayLeaveTheLargestEntryUnusedAtTheEndOfEveryHeap)
{
    const struct {
        const char* name;
        double table;
        int side;
        long workers;
        double slack;
    } cases[] = {
        {"a small table, 4 workers", 22844.0, 3, 4, 5 * 36.0},
        {"exactly one heap, 1 worker", 67108864.0, 427, 1, 2 * 729316.0},
        {"a byte more than a heap, 1 worker", 67108865.0, 427, 1, 3 * 729316.0},
        {"no workers", 22844.0, 5, 0, 100.0},
        {"entries beyond 32 MiB", 4 * 67108864.0, 3000, 2, 6 * 33554432.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AllocatorSlackBytes(c.table, c.side, c.workers), c.slack) << c.name;
    }
}

// Tables worked by hand (kernel_table_test.cpp): entries 0 to 300 take
// 4 x 2701 + 40 x 301 = 22844 bytes, all of side at most 3; entries 0 to 301
// take 4 x 2726 + 40 x 302 = 22984, the last of side 5. Each fits in one heap.
TEST(RequestMemory, TheRequestHoldsWhatItHasTheTableAndEveryWorkersKernel)
{
    const struct {
        const char* name;
        double held;
        std::uint64_t lastEntry;
        long workers;
        double table;
        double working;
        double allocator;
    } cases[] = {
        {"side 3 on 4 workers", 1000.0, 300, 4, 22844.0, 4 * 180.0, 5 * 36.0},
        {"side 5 on 4 workers", 1000.0, 301, 4, 22984.0, 4 * 500.0, 5 * 100.0},
        {"side 5 on one worker", 0.0, 301, 1, 22984.0, 500.0, 2 * 100.0},
        {"no workers", 7.0, 301, 0, 22984.0, 0.0, 100.0},
    };
    for (const auto& c : cases) {
        const RequestBytes bytes = RequestBytesOf(c.held, c.lastEntry, c.workers, 0, 0);
        EXPECT_EQ(bytes.held, c.held) << c.name;
        EXPECT_EQ(bytes.table, c.table) << c.name;
        EXPECT_EQ(bytes.working, c.working) << c.name;
        EXPECT_EQ(bytes.allocator, c.allocator) << c.name;
        EXPECT_EQ(bytes.Total(), c.held + c.table + c.working + c.allocator) << c.name;
    }
    const RequestBytes custom = RequestBytesOf(0.0, 301, 2, 40, 30);
    EXPECT_EQ(custom.working, 2 * (500.0 + Image::ResizeWorkingBytes(40, 30, 5, 5)));
}

TEST(RequestMemory, TheLimitLeavesAnEighthOfTheAvailableMemoryToTheHost)
{
    const struct {
        const char* name;
        double available;
        double physical;
        double held;
        double bytes;
        const char* basis;
    } cases[] = {
        {"16 GiB available", 16 * kGiB, 24 * kGiB, 1 * kGiB, 15 * kGiB, "memory available, less room for the host"},
        {"2 GiB available: at least 512 MiB stay", 2 * kGiB, 24 * kGiB, 0.0, 1.5 * kGiB,
         "memory available, less room for the host"},
        {"less than the room", 256 * kMiB, 24 * kGiB, 100.0, 100.0, "memory available, less room for the host"},
        {"only the physical memory known", 0.0, 24 * kGiB, 1 * kGiB, 12 * kGiB, "half of this machine's memory"},
        {"nothing known", 0.0, 0.0, 1 * kGiB, 4 * kGiB, "this machine's memory is unknown"},
    };
    for (const auto& c : cases) {
        const RequestMemoryLimit limit = RequestMemoryLimitOf(static_cast<std::uint64_t>(c.available),
                                                              static_cast<std::uint64_t>(c.physical), c.held);
        EXPECT_EQ(limit.bytes, c.bytes) << c.name;
        EXPECT_STREQ(limit.basis, c.basis) << c.name;
    }
}

TEST(RequestMemory, ARequestAboveTheLimitIsRefusedWithBothSizesAndTheTables)
{
    const RequestMemoryLimit available{12884901888.0, "memory available, less room for the host"};  // 12288 MB
    const RequestMemoryLimit unknown{4294967296.0, "this machine's memory is unknown"};
    const RequestBytes exactly{1073741824.0, 11811160064.0, 0.0, 0.0};  // 1024 + 11264 MB
    const RequestBytes oneMore{1073741824.0, 11811160064.0, 0.0, 1.0};
    // 1920 x 1080 at 25 %: 40 bytes a pixel of output image and accumulators,
    // 48 of splats; 8 workers with kernel images of side 481; 222 heaps of
    // table and 8 workers' last heaps, each leaving up to 4 x 481^2 bytes.
    const RequestBytes hd25{182476800.0, 14840003244.0, 37017760.0, 212852120.0};
    const struct {
        const RequestBytes& need;
        const RequestMemoryLimit& limit;
        bool advanced;
        const char* error;
    } cases[] = {
        {exactly, available, false, "(no error)"},
        {oneMore, available, false,
         "render needs 12289 MB (kernel table 11264 MB), more than the 12288 MB allowed (memory available, less room "
         "for the host); lower Max Blur Size"},
        {hd25, available, false,
         "render needs 14565 MB (kernel table 14153 MB), more than the 12288 MB allowed (memory available, less room "
         "for the host); lower Max Blur Size"},
        {hd25, available, true,
         "render needs 14565 MB (kernel table 14153 MB), more than the 12288 MB allowed (memory available, less room "
         "for the host); raise F-Stop or move the focus farther beyond the focal length"},
        {hd25, unknown, false,
         "render needs 14565 MB (kernel table 14153 MB), more than the 4096 MB allowed (this machine's memory is "
         "unknown); lower Max Blur Size"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] { EnsureRequestFits(c.need, c.limit, c.advanced); }), c.error);
    }
}

}  // namespace
