// The registration record, the script description and the type identifiers
// that the module builds while it loads.

#include "RecordExpectations.h"
#include "ToolTagPairs.h"

#include "sdk/Operator.h"
#include "sdk/Registry.h"
#include "sdk/ThreadedOperator.h"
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
    ExpectRecordPairs(PellumbraRegistry.Tags());
    ASSERT_EQ(PellumbraRegistry.Tags().Size(), 16u);
    EXPECT_EQ(PellumbraRegistry.Tags().Pairs()[5].Pointer(), &PellumbraScriptInfoInstance);
    EXPECT_EQ(PellumbraRegistry.Creator(), &CreatePellumbraOperator);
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
