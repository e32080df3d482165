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

#include <ctime>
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
// __DATE__ ("Mmm dd yyyy") of the day before `date`.
std::string DayBefore(const char* date)
{
    std::tm day{};
    strptime(date, "%b %d %Y", &day);
    day.tm_mday -= 1;
    day.tm_hour = 12;
    std::mktime(&day);
    char text[12];
    std::strftime(text, sizeof text, "%b %e %Y", &day);
    return text;
}

std::string BuildTextOf(const std::string& date)
{
    char text[12] = {};
    date.copy(text, sizeof text - 1);
    return BuildText(text).data();
}

// The record's text comes from the date its own file was compiled on, which
// is the day before this test's file when a build runs past midnight.
TEST(Registration, TheBuildTextGivesTheDayWithTwoDigits)
{
    const std::string text = PellumbraRegistry.Tags().Pairs()[3].Text();
    const std::string today = BuildTextOf(__DATE__);
    const std::string dayBefore = BuildTextOf(DayBefore(__DATE__));
    EXPECT_TRUE(text == today || text == dayBefore) << text << " is neither " << today << " nor " << dayBefore;
    EXPECT_EQ(DayBefore("Mar  1 2024"), "Feb 29 2024");
    EXPECT_EQ(DayBefore("Jan  1 2027"), "Dec 31 2026");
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
