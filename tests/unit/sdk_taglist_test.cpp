/*
 * Tests TagList, which is built from ID and value pairs ended by 0, and Tag. Each value must match
 * the kind its tag ID expects, or std::invalid_argument is thrown with the tag in hex and the kind
 * it takes. Booleans and enums are stored as integers, and function addresses as pointers. Pairs
 * keep the caller's order, duplicates included, and Find returns the first match or null; reading
 * a Tag as a kind it does not hold throws std::logic_error.
 */
#include "sdk/TagList.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Runs the builder and returns the std::invalid_argument message, or "(accepted)" when nothing is
// thrown, so each case compares one string; any other exception passes through.
std::string InvalidArgumentOf(const std::function<void()>& build)
{
    try {
        build();
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "(accepted)";
}

// Its address is stored as a pointer value in the tag list below.
int someFunction()
{
    return 0;
}

}  // namespace

TEST(TagListTest, ValuesOfTheWrongKindAreRefusedNamingTheTag)
{
    const int anObject = 0;
    const struct {
        const char* what;
        std::function<void()> build;
        const char* message;
    } cases[] = {
        {"integer for a double", [] { TagList(0x20030000, 1, 0); }, "tag 0x20030000 takes a double"},
        {"double for an integer", [] { TagList(0x10040008, 1.0, 0); }, "tag 0x10040008 takes an integer"},
        {"text for an integer", [] { TagList(0x10000000, "3", 0); }, "tag 0x10000000 takes an integer"},
        {"double for a text", [] { TagList(0x3000000a, 2.0, 0); }, "tag 0x3000000a takes a text"},
        {"integer for a pointer", [] { TagList(0x60000000, 7, 0); }, "tag 0x60000000 takes a pointer"},
        {"text for a HostID", [] { TagList(0x88020000, "Number", 0); }, "tag 0x88020000 takes a HostID"},
        {"HostID for a text", [] { TagList(0x38040000, HostID("Disk", true), 0); }, "tag 0x38040000 takes a text"},
        {"pointer for a double", [&] { TagList(0x20030004, &anObject, 0); }, "tag 0x20030004 takes a double"},
        {"any value for an unknown kind", [] { TagList(0x40000000, 1, 0); },
         "tag 0x40000000 takes no known kind of value"},
        {"null text", [] { TagList(0x30000002, static_cast<const char*>(nullptr), 0); },
         "tag 0x30000002 takes a text, not null"},
    };
    // A null const char* is refused even for a text tag, with a message that ends in "not null"
    // rather than the wrong-kind wording.
    for (const auto& c : cases) {
        EXPECT_EQ(InvalidArgumentOf(c.build), c.message) << c.what;
    }
}

TEST(TagListTest, EveryKindIsKeptAsGiven)
{
    const int anObject = 0;
    const HostID number("Number", true);
    const TagList tags(0x10000000, 3, 0x20030004, 2.5, 0x30000002, "Pellumbra", 0x60020000, &anObject, 0x88020000,
                       number, 0x60000001, &someFunction, 0);
    // Each accessor matches the kind stored, so none of these reads throws.
    EXPECT_EQ(tags.Find(0x10000000)->Integer(), 3);
    EXPECT_EQ(tags.Find(0x20030004)->Double(), 2.5);
    EXPECT_STREQ(tags.Find(0x30000002)->Text(), "Pellumbra");
    EXPECT_EQ(tags.Find(0x60020000)->Pointer(), &anObject);
    EXPECT_TRUE(tags.Find(0x88020000)->Identifier() == number);
    // The function address is compared as const void*, the form that Pointer returns.
    EXPECT_EQ(tags.Find(0x60000001)->Pointer(), reinterpret_cast<const void*>(&someFunction));
}

TEST(TagListTest, TruthValuesAndEnumsAreIntegers)
{
    enum Style { kDisk = 0, kPolygon = 1 };
    // true and kPolygon are both read back as the integer 1.
    const TagList tags(0x10040008, true, 0x10020002, kPolygon, 0);
    EXPECT_EQ(tags.Find(0x10040008)->Integer(), 1);
    EXPECT_EQ(tags.Find(0x10020002)->Integer(), 1);
}

TEST(TagListTest, PairsKeepTheCallersOrderAndFindTakesTheFirst)
{
    const TagList tags(0x38040000, "Disk", 0x20030000, 1.0, 0x38040000, "Polygon", 0x38040000, "Gaussian", 0);
    ASSERT_EQ(tags.Size(), 4u);
    const uint32_t order[] = {0x38040000, 0x20030000, 0x38040000, 0x38040000};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tags.Pairs()[i].Id(), order[i]);
    }
    EXPECT_STREQ(tags.Pairs()[3].Text(), "Gaussian");
    // Find returns the first of the three pairs with this ID, and an ID that is absent gives null.
    EXPECT_STREQ(tags.Find(0x38040000)->Text(), "Disk");
    EXPECT_EQ(tags.Find(0x20030001), nullptr);
}

TEST(TagListTest, TheCallFormMustEndWithZero)
{
    // The last argument is taken as the terminator, so a list ending in a tag ID is refused with
    // that ID in the message; the form with a lone 0 and the default constructor both give an
    // empty list.
    EXPECT_EQ(InvalidArgumentOf([] { TagList(0x10000000, 3, 0x10000004); }), "a tag list ends with 0, not 0x10000004");
    EXPECT_TRUE(TagList(0).Empty());
    EXPECT_TRUE(TagList().Empty());
}

TEST(TagListTest, ReadingAValueAsAnotherKindIsALogicError)
{
    // 3LL gives the Tag an integer value directly.
    const Tag integer(0x10000000, 3LL);
    try {
        integer.Double();
        FAIL() << "an integer tag was read as a double";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "tag 0x10000000 does not hold a double");
    }
    const Tag text(0x30000002, "Pellumbra");
    EXPECT_THROW(text.Integer(), std::logic_error);
    EXPECT_THROW(text.Pointer(), std::logic_error);
    EXPECT_THROW(text.Identifier(), std::logic_error);
    // The text accessor refuses a tag that holds a double.
    EXPECT_THROW(Tag(0x20030000, 1.0).Text(), std::logic_error);
}
