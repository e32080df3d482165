// The registration record, the script description and the type identifiers
// that the module builds while it loads.

#include "ToolTagPairs.h"

#include "sdk/Operator.h"
#include "sdk/Registry.h"
#include "sdk/ThreadedOperator.h"
#include "tool/ControlTypes.h"
#include "tool/PellumbraOperator.h"
#include "tool/Registration.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

TEST(Registration, TheRecordIsOnTheClassListUnderTheToolsId)
{
    const HostID id("morvanegroup.Pellumbra", true);
    EXPECT_EQ(Registry::Find(&ClassRegistry, id), &PellumbraRegistry);
    EXPECT_EQ(PellumbraClassID, id);
    EXPECT_EQ(PellumbraScriptInfoInstance.Name(), "morvanegroup.Pellumbra");
}

TEST(Registration, TheRecordHoldsSixteenPairsInOrder)
{
    const TagList& tags = PellumbraRegistry.Tags();
    ASSERT_EQ(tags.Size(), 16u);
    const auto& pairs = tags.Pairs();

    const uint32_t order[16] = {0x60000001, 0x60000002, 0x10000000, 0x30000008, 0x60000011, 0x60000005, 0x60000000,
        0x30000002, 0x10000004, 0x30000003, 0x30000004, 0x30000005, 0x30000007, 0x30000009, 0x10000017, 0x3000000a};
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(pairs[i].Id(), order[i]) << "pair " << i;
    }

    EXPECT_EQ(pairs[0].Pointer(), reinterpret_cast<const void*>(&Operator::RegInit));
    EXPECT_EQ(pairs[1].Pointer(), reinterpret_cast<const void*>(&Operator::RegCleanup));
    EXPECT_EQ(pairs[2].Integer(), 3);
    EXPECT_EQ(pairs[4].Pointer(), &ThreadedOperator::ClassID);
    EXPECT_EQ(pairs[5].Pointer(), &PellumbraScriptInfoInstance);
    EXPECT_EQ(PellumbraRegistry.Creator(), &CreatePellumbraOperator);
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

// The build text names the day this test was compiled on, the same as the
// module's: month, then the day as two digits, then the year.
TEST(Registration, TheBuildTextGivesTheDayWithTwoDigits)
{
    const std::string text = PellumbraRegistry.Tags().Pairs()[3].Text();
    const std::string compiled = __DATE__;  // "Mmm dd yyyy", a day below 10 padded with a space
    ASSERT_EQ(text.size(), 18u);
    EXPECT_EQ(text.substr(0, 7), "Built: ");
    EXPECT_EQ(text.substr(7, 4), compiled.substr(0, 4));
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[11])) && std::isdigit(static_cast<unsigned char>(text[12])));
    EXPECT_EQ(std::stoi(text.substr(11, 2)), std::stoi(compiled.substr(4, 2)));
    EXPECT_EQ(text.substr(13), compiled.substr(6));
}

TEST(Registration, BuildTextPadsAOneDigitDayWithZero)
{
    EXPECT_STREQ(BuildText("Dec  4 2026").data(), "Built: Dec 04 2026");
    EXPECT_STREQ(BuildText("Sep 16 2008").data(), "Built: Sep 16 2008");
    EXPECT_STREQ(BuildText("Jan 31 1999").data(), "Built: Jan 31 1999");
}

TEST(Registration, TheScriptDescriptionHandsBackEveryPointerUnchanged)
{
    ScriptInfo& info = PellumbraScriptInfoInstance;
    int object = 0;
    EXPECT_EQ(info.ToScript(&object), &object);
    EXPECT_EQ(info.FromScript(&object), &object);
    EXPECT_EQ(info.ToScript(nullptr), nullptr);
    EXPECT_EQ(info.FromScript(nullptr), nullptr);
    EXPECT_EQ(info.Number(), 1u);
    EXPECT_EQ(info.Help(), "");
    EXPECT_EQ(info.Usage(), "");
}

TEST(Registration, TheTypeIdentifiersNameTheHostsTypes)
{
    const std::pair<const HostID*, const char*> ids[] = {
        {&SliderControlID, "SliderControl"},
        {&ColorControlID, "ColorControl"},
        {&CheckboxControlID, "CheckboxControl"},
        {&MultiButtonControlID, "MultiButtonControl"},
        {&TextEditControlID, "TextEditControl"},
        {&ImageDataTypeID, "Image"},
        {&NumberDataTypeID, "Number"},
        {&TextDataTypeID, "Text"},
    };
    for (const auto& [id, text] : ids) {
        EXPECT_STREQ(id->Text(), text);
    }
}

}  // namespace
