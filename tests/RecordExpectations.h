#pragma once

#include "sdk/Operator.h"
#include "sdk/TagList.h"
#include "sdk/ThreadedOperator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

// The registration record's sixteen pairs, in order, with every value that
// does not depend on where the tool was linked: the host's functions and base
// class, the integers and the texts. The script description and the create
// function are the caller's to check.
inline void ExpectRecordPairs(const TagList& tags)
{
    const auto& pairs = tags.Pairs();
    ASSERT_EQ(pairs.size(), 16u);
    const uint32_t order[16] = {0x60000001, 0x60000002, 0x10000000, 0x30000008, 0x60000011, 0x60000005, 0x60000000,
        0x30000002, 0x10000004, 0x30000003, 0x30000004, 0x30000005, 0x30000007, 0x30000009, 0x10000017, 0x3000000a};
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(pairs[i].Id(), order[i]) << "pair " << i;
    }
    EXPECT_EQ(pairs[0].Pointer(), reinterpret_cast<const void*>(&Operator::RegInit));
    EXPECT_EQ(pairs[1].Pointer(), reinterpret_cast<const void*>(&Operator::RegCleanup));
    EXPECT_EQ(pairs[2].Integer(), 3);
    EXPECT_EQ(std::string(pairs[3].Text()).substr(0, 7), "Built: ");
    EXPECT_EQ(std::strlen(pairs[3].Text()), 18u);
    EXPECT_EQ(pairs[4].Pointer(), &ThreadedOperator::ClassID);
    EXPECT_STREQ(pairs[7].Text(), "Pellumbra");
    EXPECT_EQ(pairs[8].Integer(), 101);
    EXPECT_STREQ(pairs[9].Text(), "Kelvo");
    EXPECT_STREQ(pairs[10].Text(), "PlMb");
    EXPECT_STREQ(pairs[11].Text(), "Simulates depth of field blurring");
    EXPECT_STREQ(pairs[12].Text(), "Morvane Software Plugin. Please visit our website for more quality plugins.");
    EXPECT_STREQ(pairs[13].Text(), "Morvane Software");
    EXPECT_EQ(pairs[14].Integer(), 101);
    EXPECT_STREQ(pairs[15].Text(), "https://docs.pellumbra.dev/");
}
