/*
 * Checks Input as built by Operator::AddInput from a name, an id and a 0-terminated tag list. The
 * input keeps its types, its tag pairs and its button labels, and starts with a value set by its
 * data type. A Request captures values at CaptureInputs, and GetValue reads that captured value
 * without adding a reference. GetSource returns the current value with a reference that the caller
 * gives back with Recycle. SetValue takes its own reference and drops the old value.
 * Object::LiveCount checks that these counts stay right, also with a setter on another thread.
 */
#include "sdk/Image.h"
#include "sdk/Input.h"
#include "sdk/Operator.h"
#include "sdk/Request.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

// Built once at namespace scope; because equal texts make one identifier, DataType() == kNumber
// holds for inputs declared with these.
const HostID kNumber("Number", true);
const HostID kText("Text", true);
const HostID kImage("Image", true);
const HostID kSlider("SliderControl", true);
const HostID kMultiButton("MultiButtonControl", true);
const HostID kTextEdit("TextEditControl", true);

class InputTest : public testing::Test {
protected:
    Operator op{nullptr, ScriptVal(), TagList()};
};

double NumberIn(Parameter* value)
{
    // Number converts to double; static_cast does no check, so callers must pass a value that is a
    // Number.
    return *static_cast<Number*>(value);
}

}  // namespace

TEST_F(InputTest, KeepsEverythingDeclared)
{
    Input* input = op.AddInput(HostID("Max Blur", true), HostID("MaxBlurSize", true), kInputDataType, kNumber,
                               kInputControlType, kSlider, kInputLowerLimit, 0.0, kInputUpperLimit, 10.0, 0);
    EXPECT_STREQ(input->Name().Text(), "Max Blur");
    EXPECT_STREQ(input->Id().Text(), "MaxBlurSize");
    EXPECT_TRUE(input->DataType() == kNumber);
    EXPECT_TRUE(input->ControlType() == kSlider);
    // Four tag pairs are kept in declared order, covering data type, control type, lower limit and
    // upper limit, so index 3 is the upper limit 10.0.
    ASSERT_EQ(input->Tags().Size(), 4u);
    EXPECT_EQ(input->Tags().Pairs()[3].Double(), 10.0);
}

TEST_F(InputTest, ImageLinksHaveNoControlType)
{
    Input* link = op.AddInput(HostID("Input", true), HostID("Input", true), kInputDataType, kImage, kInputLinkNumber, 1, 0);
    EXPECT_TRUE(link->ControlType().IsEmpty());
    // An image link with no source set returns null from GetSource rather than an empty value.
    EXPECT_EQ(link->GetSource(0.0), nullptr);
}

TEST_F(InputTest, ButtonsAreListedInOrder)
{
    Input* style = op.AddInput(HostID("Blur Style", true), HostID("BlurStyle", true), kInputDataType, kNumber,
                               kInputControlType, kMultiButton, kInputButton, "Disk", kInputDefault, 0.0,
                               kInputButton, "Polygon", kInputButton, "Gaussian", 0);
    // Labels come from each kInputButton in order; the kInputDefault pair between them is not
    // counted.
    EXPECT_EQ(style->Buttons(), (std::vector<std::string>{"Disk", "Polygon", "Gaussian"}));
}

TEST_F(InputTest, InitialValuesFollowTheDataType)
{
    Input* withDefault = op.AddInput(HostID("a", true), HostID("A", true), kInputDataType, kNumber, kInputDefault, 2.5, 0);
    Input* noDefault = op.AddInput(HostID("b", true), HostID("B", true), kInputDataType, kNumber, 0);
    Input* withText = op.AddInput(HostID("c", true), HostID("C", true), kInputDataType, kText, kInputControlType,
                                  kTextEdit, kInputInitialText, "Kelvo", 0);
    Input* noText = op.AddInput(HostID("d", true), HostID("D", true), kInputDataType, kText, 0);
    Request request;
    request.CaptureInputs(op);
    // Without kInputDefault a number starts at 0.0, and without kInputInitialText a text starts
    // empty.
    EXPECT_EQ(NumberIn(withDefault->GetValue(&request, 0)), 2.5);
    EXPECT_EQ(NumberIn(noDefault->GetValue(&request, 0)), 0.0);
    EXPECT_STREQ(static_cast<Text*>(withText->GetValue(&request, 0))->Value(), "Kelvo");
    EXPECT_STREQ(static_cast<Text*>(noText->GetValue(&request, 0))->Value(), "");
}

TEST_F(InputTest, GetValueBorrowsWhileGetSourceGivesAReference)
{
    Input* input = op.AddInput(HostID("a", true), HostID("A", true), kInputDataType, kNumber, kInputDefault, 1.0, 0);
    Request request;
    request.CaptureInputs(op);
    Parameter* value = input->GetValue(&request, 0);
    // The count is 2 because GetValue adds no reference, which is why a second call leaves it
    // unchanged.
    EXPECT_EQ(value->References(), 2) << "held by the input and by the request";
    EXPECT_EQ(input->GetValue(&request, 0), value);
    EXPECT_EQ(value->References(), 2);
    Parameter* source = input->GetSource(0.0);
    EXPECT_EQ(source, value);
    // GetSource returns the same object with one more reference, 3, which the caller must give
    // back.
    EXPECT_EQ(value->References(), 3);
    source->Recycle();
    EXPECT_EQ(value->References(), 2);
}

TEST_F(InputTest, ARequestKeepsTheValuesItWasMadeWith)
{
    Input* input = op.AddInput(HostID("a", true), HostID("A", true), kInputDataType, kNumber, kInputDefault, 1.0, 0);
    Request request;
    request.CaptureInputs(op);
    // SetValue after CaptureInputs changes only the input's current value: the request still
    // yields 1.0 while GetSource sees 7.0.
    input->SetValue(AutoNumber(7.0), 0.0, 0, nullptr);
    EXPECT_EQ(NumberIn(input->GetValue(&request, 0)), 1.0);
    Parameter* now = input->GetSource(0.0);
    EXPECT_EQ(NumberIn(now), 7.0);
    now->Recycle();
}

TEST_F(InputTest, SetValueTakesItsOwnReferenceAndGivesTheOldOneBack)
{
    const long before = Object::LiveCount();
    Input* input = op.AddInput(HostID("a", true), HostID("A", true), kInputDataType, kNumber, 0);
    // The Input and its initial Number both count as Objects.
    EXPECT_EQ(Object::LiveCount(), before + 2) << "the input and its initial number";
    {
        const AutoNumber number(3.0);
        input->SetValue(number, 0.0, 0, nullptr);
        // Two references: the AutoNumber's own and the one the input took.
        EXPECT_EQ(static_cast<Number*>(number)->References(), 2);
    }
    // Once the AutoNumber is gone, the input's reference keeps the 3.0 alive, while SetValue freed
    // the initial number, so the count is unchanged.
    EXPECT_EQ(Object::LiveCount(), before + 2) << "the initial number is gone, the set one kept";
    Parameter* value = input->GetSource(0.0);
    EXPECT_EQ(NumberIn(value), 3.0);
    value->Recycle();
    // Setting null drops the value, leaving only the Input: before + 1.
    input->SetValue(nullptr, 0.0, 0, nullptr);
    EXPECT_EQ(input->GetSource(0.0), nullptr);
    EXPECT_EQ(Object::LiveCount(), before + 1);
}

TEST_F(InputTest, ConcurrentSetAndGetKeepTheCountsRight)
{
    const long before = Object::LiveCount();
    Input* input = op.AddInput(HostID("a", true), HostID("A", true), kInputDataType, kNumber, 0);
    // The setter replaces the value 500 times while this thread reads and recycles it through
    // GetSource.
    std::thread setter([input] {
        for (int i = 0; i < 500; ++i) {
            input->SetValue(AutoNumber(i), 0.0, 0, nullptr);
        }
    });
    for (int i = 0; i < 500; ++i) {
        Parameter* value = input->GetSource(0.0);
        EXPECT_GE(NumberIn(value), 0.0);
        value->Recycle();
    }
    setter.join();
    // The Input and its last Number remain, so every replaced Number was freed exactly once.
    EXPECT_EQ(Object::LiveCount(), before + 2);
}

TEST_F(InputTest, ShownUnlessHidden)
{
    Input* input = op.AddInput(HostID("a", true), HostID("A", true), kInputDataType, kNumber, 0);
    EXPECT_TRUE(input->IsShown());
    EXPECT_TRUE(input->SetAttrs(kAttrShown, false, 0));
    EXPECT_FALSE(input->IsShown());
    EXPECT_TRUE(input->SetAttrs(kAttrShown, true, 0));
    EXPECT_TRUE(input->IsShown());
    // A false return reports a tag that SetAttrs did not understand, not that nothing was applied.
    EXPECT_FALSE(input->SetAttrs(kAttrShown, false, 0x10040009, 1, 0)) << "one tag not understood";
    EXPECT_FALSE(input->IsShown()) << "the understood one still applies";
}

TEST_F(InputTest, GetValueNeedsARequest)
{
    Input* input = op.AddInput(HostID("a", true), HostID("A", true), kInputDataType, kNumber, 0);
    try {
        input->GetValue(nullptr, 0);
        FAIL() << "no request was accepted";
    } catch (const std::invalid_argument& error) {
        // The message is compared exactly, so changing the exception text breaks this test.
        EXPECT_STREQ(error.what(), "Input::GetValue needs a request");
    }
}
