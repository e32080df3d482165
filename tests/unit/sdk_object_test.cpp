/*
 * Tests the reference counting that SDK objects share. A new object starts with one reference, Use
 * adds one, and Recycle gives one back, destroying the object when the last one goes.
 * Object::LiveCount and Image::LiveCount track how many objects exist.
 */
#include "sdk/Image.h"
#include "sdk/Object.h"

#include <gtest/gtest.h>

TEST(ObjectTest, TheLastReferenceGivenBackDestroys)
{
    // Each check compares against this baseline rather than zero, because the count is
    // process-wide and other tests could leave objects alive.
    const long before = Object::LiveCount();
    Number* number = new Number(1.5);
    EXPECT_EQ(number->References(), 1);
    EXPECT_EQ(Object::LiveCount(), before + 1);
    number->Use();
    EXPECT_EQ(number->References(), 2);
    number->Recycle();
    EXPECT_EQ(number->References(), 1);
    EXPECT_EQ(Object::LiveCount(), before + 1);
    number->Recycle();
    EXPECT_EQ(Object::LiveCount(), before);
}

TEST(ObjectTest, ImagesAreCountedAmongObjectsAndOnTheirOwn)
{
    const long objects = Object::LiveCount();
    const long images = Image::LiveCount();
    Image* image = new Image(2, 2);
    // The Text is counted only by Object::LiveCount, which gives the split of two against one
    // checked below.
    Text* text = new Text("x");
    EXPECT_EQ(Object::LiveCount(), objects + 2);
    EXPECT_EQ(Image::LiveCount(), images + 1);
    image->Recycle();
    text->Recycle();
    EXPECT_EQ(Object::LiveCount(), objects);
    EXPECT_EQ(Image::LiveCount(), images);
}

TEST(ObjectTest, AutoNumberLivesForItsScope)
{
    const long before = Object::LiveCount();
    {
        const AutoNumber number(4.25);
        // The AutoNumber is converted to its Number pointer and then to double to read the value
        // it holds.
        EXPECT_EQ(static_cast<double>(*static_cast<Number*>(number)), 4.25);
        EXPECT_EQ(Object::LiveCount(), before + 1);
    }
    EXPECT_EQ(Object::LiveCount(), before);
}

TEST(ObjectTest, TheBaseUnderstandsNoAttribute)
{
    Number* number = new Number(0.0);
    EXPECT_FALSE(number->SetAttrs(kAttrShown, true, 0));
    number->Recycle();
}

TEST(ObjectTest, TextKeepsItsValue)
{
    Text* text = new Text("morvanegroup.Pellumbra");
    EXPECT_STREQ(text->Value(), "morvanegroup.Pellumbra");
    text->Recycle();
}
