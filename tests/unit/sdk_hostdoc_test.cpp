/*
 * Checks that HostDoc::PrintF formats printf-style and hands each finished message, with its
 * class, to the console sink set through the static HostDoc::SetConsole. The sink reaches every
 * HostDoc, including ones made on other threads. Each message must arrive as one sink call,
 * however long it is. With no sink set, the text goes to standard error unchanged. The fixture
 * installs a sink that collects into `lines` and clears it again after each test.
 */
#include "sdk/HostDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Captures the console for one test and gives it back to standard error.
class HostDocTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures `this`, so the sink must be cleared before the fixture dies, which
        // TearDown does.
        HostDoc::SetConsole([this](int messageClass, const std::string& text) { lines.emplace_back(messageClass, text); });
    }
    // Clearing the sink restores standard error as the destination and drops the lambda before
    // `lines` is destroyed.
    void TearDown() override { HostDoc::SetConsole(nullptr); }

    std::vector<std::pair<int, std::string>> lines;
    HostDoc document;
};

}  // namespace

TEST_F(HostDocTest, FormatsOneMessageWithItsClass)
{
    document.PrintF(kConsoleInfo, "Kelvo Pellumbra processing time: %d ms\n", 42);
    document.PrintF(kConsoleError, "Pellumbra error: %s\n", "bad depth");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::make_pair(kConsoleInfo, std::string("Kelvo Pellumbra processing time: 42 ms\n")));
    EXPECT_EQ(lines[1], std::make_pair(kConsoleError, std::string("Pellumbra error: bad depth\n")));
}

TEST_F(HostDocTest, LongMessagesArriveWhole)
{
    // A text of 100000 characters checks that formatting neither cuts the message nor splits it
    // over several sink calls.
    const std::string long_text(100000, 'x');
    document.PrintF(kConsoleError, "[%s]", long_text.c_str());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, "[" + long_text + "]");
}

TEST_F(HostDocTest, LinesFromManyThreadsArriveWholeAndOnce)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            HostDoc own;
            for (int i = 0; i < 50; ++i) {
                own.PrintF(kConsoleInfo, "thread %d line %d\n", t, i);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // 4 threads times 50 lines make 200; each must start with "thread " and end in its newline, so
    // no message was split or merged with another.
    ASSERT_EQ(lines.size(), 200u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.second.rfind("thread ", 0), 0u);
        EXPECT_EQ(line.second.back(), '\n');
    }
}

TEST_F(HostDocTest, WithoutASinkTheTextGoesToStandardErrorAsIs)
{
    HostDoc::SetConsole(nullptr);
    testing::internal::CaptureStderr();
    document.PrintF(kConsoleError, "Pellumbra error: %s\n", "no sink");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Pellumbra error: no sink\n");
    // An empty `lines` shows that nothing still reached the old sink once it was cleared.
    EXPECT_TRUE(lines.empty());
}
