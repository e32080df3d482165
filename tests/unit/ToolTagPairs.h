/*
 * Compares a tag list with a hand-written list pair by pair, in order. The sizes must match and
 * each tag id must match before any value is looked at. The actual pair's own type then chooses
 * which field of the expected entry is compared, and the other fields are ignored. Doubles compare
 * by bit pattern, so 0.0 and -0.0 count as different. Pointer pairs always fail here and must be
 * checked by the caller.
 */
#pragma once

// Expected tag pairs of the tool's inputs and records, written out by hand,
// and a comparison that holds doubles to their exact bits.

#include "sdk/HostID.h"
#include "sdk/TagList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Only the field that matches the pair's type is read, so the helpers below leave the others
// zeroed or empty.
struct ExpectedPair {
    uint32_t tag;
    long long integer = 0;
    double real = 0.0;
    std::string text;
};

inline ExpectedPair IntPair(uint32_t tag, long long value) { return {tag, value, 0.0, {}}; }
inline ExpectedPair DoublePair(uint32_t tag, double value) { return {tag, 0, value, {}}; }
// A text, or the text of a HostID.
inline ExpectedPair TextPair(uint32_t tag, const char* value) { return {tag, 0, 0.0, value}; }

inline uint64_t BitsOf(double value)
{
    uint64_t bits;
    // memcpy copies the bytes without breaking aliasing rules; 0.0 gives all-zero bits, while -0.0
    // has the top bit set.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline void ExpectPairs(const TagList& actual, const std::vector<ExpectedPair>& expected, const std::string& where)
{
    // Asserting on size returns before the loop, so a short list is never read past its end.
    ASSERT_EQ(actual.Size(), expected.size()) << where;
    for (size_t i = 0; i < expected.size(); ++i) {
        const Tag& pair = actual.Pairs()[i];
        const ExpectedPair& want = expected[i];
        SCOPED_TRACE(where + ", pair " + std::to_string(i));
        // A wrong id stops the comparison at once, since the values of the pairs that follow would
        // not line up.
        ASSERT_EQ(pair.Id(), want.tag);
        switch (pair.Type()) {
        case TagType::Integer:
            EXPECT_EQ(pair.Integer(), want.integer);
            break;
        case TagType::Double:
            EXPECT_EQ(BitsOf(pair.Double()), BitsOf(want.real)) << pair.Double() << " against " << want.real;
            break;
        case TagType::Text:
            EXPECT_STREQ(pair.Text(), want.text.c_str());
            break;
        case TagType::Identifier:
            EXPECT_STREQ(pair.Identifier().Text(), want.text.c_str());
            break;
        case TagType::Pointer:
            ADD_FAILURE() << "pointer pairs are checked by the caller";
            break;
        }
    }
}
