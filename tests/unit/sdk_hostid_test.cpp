/*
 * Checks that HostID interns its text, so that equal texts give one identifier sharing one stored
 * text, whether it was built from a literal (true) or from a passing buffer (false). A null text
 * is refused with std::invalid_argument. Threads interning the same text at once all get the same
 * stored copy.
 */
#include "sdk/HostID.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

TEST(HostIDTest, EqualTextsAreOneIdentifierWhereverTheTextComesFrom)
{
    const std::string built = std::string("Slider") + "Control";
    const HostID fromLiteral("SliderControl", true);
    const HostID fromBuffer(built.c_str(), false);
    EXPECT_TRUE(fromLiteral == fromBuffer);
    // EXPECT_EQ on two const char* compares addresses, so this proves both identifiers share one
    // stored copy, not just equal characters.
    EXPECT_EQ(fromLiteral.Text(), fromBuffer.Text());
    EXPECT_STREQ(fromBuffer.Text(), "SliderControl");
}

TEST(HostIDTest, DistinctTextsDiffer)
{
    EXPECT_TRUE(HostID("Number", true) != HostID("number", true));
    EXPECT_TRUE(HostID("Number", true) != HostID("Number ", true));
}

TEST(HostIDTest, DefaultIsTheEmptyText)
{
    const HostID none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(none == HostID("", true));
    EXPECT_FALSE(HostID("Image", true).IsEmpty());
}

TEST(HostIDTest, CopiesAndAssignmentsStayEqual)
{
    const HostID original("FocusPosition", true);
    HostID assigned;
    assigned = original;
    const HostID copy(original);
    EXPECT_TRUE(copy == original);
    EXPECT_TRUE(assigned == original);
}

TEST(HostIDTest, NullTextIsRefused)
{
    try {
        // The temporary is built only for its constructor to throw; reaching FAIL means null was
        // accepted.
        HostID(nullptr, true);
        FAIL() << "a null text was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "a HostID needs a text, not null");
    }
}

TEST(HostIDTest, ThreadsInterningOneTextGetOneIdentifier)
{
    constexpr int kThreads = 8;
    std::vector<const char*> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen] {
            const std::string text = "SharedAcrossThreads";
            // Each thread's text lives in its own std::string that dies with the lambda, so a
            // shared pointer in `seen` can only be the interned copy.
            seen[t] = HostID(text.c_str(), true).Text();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const char* text : seen) {
        // Pointer equality again: all eight threads must end on the one stored text.
        EXPECT_EQ(text, seen[0]);
    }
}
