/*
 * Tests Operator, its Inputs and Outputs, and the Request that carries values through one Process
 * call. An operator owns the inputs and outputs it adds, and frees them with their values when it
 * is destroyed. Each input is tagged with the most recently added control page. Output::Set hands
 * an image's reference to the request. The request releases that image when it is replaced or when
 * the request is destroyed, unless TakeOutput has already moved it to the caller.
 */
#include "sdk/Image.h"
#include "sdk/Operator.h"
#include "sdk/Request.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

const HostID kNumber("Number", true);
const HostID kImage("Image", true);

// Builds an operator with no registry, an empty script value and no tags, which is enough for the
// base behaviour tested here.
std::unique_ptr<Operator> NewOperator()
{
    return std::make_unique<Operator>(nullptr, ScriptVal(), TagList());
}

}  // namespace

TEST(OperatorTest, InputsGoOnTheLatestPage)
{
    auto op = NewOperator();
    Input* before = op->AddInput(HostID("a", true), HostID("Before", true), kInputDataType, kNumber, 0);
    EXPECT_TRUE(op->AddControlPage("Controls", 0));
    Input* first = op->AddInput(HostID("b", true), HostID("First", true), kInputDataType, kNumber, 0);
    EXPECT_TRUE(op->AddControlPage("Info", TagList()));
    Input* second = op->AddInput(HostID("c", true), HostID("Second", true), kInputDataType, kNumber, 0);
    // An input added before any page gets the empty page name, and Pages lists only the pages
    // actually added, in order.
    EXPECT_EQ(before->Page(), "");
    EXPECT_EQ(first->Page(), "Controls");
    EXPECT_EQ(second->Page(), "Info");
    EXPECT_EQ(op->Pages(), (std::vector<std::string>{"Controls", "Info"}));
    ASSERT_EQ(op->Inputs().size(), 3u);
    EXPECT_EQ(op->Inputs()[1].get(), first);
}

TEST(OperatorTest, FindsInputsAndOutputsByID)
{
    auto op = NewOperator();
    Input* depth = op->AddInput(HostID("DepthMap", true), HostID("DepthMap", true), kInputDataType, kImage, 0);
    Output* output = op->AddOutput(HostID("Output", true), HostID("Output", true), kInputDataType, kImage, 0);
    EXPECT_EQ(op->FindInput(HostID("DepthMap", true)), depth);
    EXPECT_EQ(op->FindOutput(HostID("Output", true)), output);
    // Lookup keeps inputs and outputs apart, so an output's ID finds no input.
    EXPECT_EQ(op->FindInput(HostID("Output", true)), nullptr);
    EXPECT_EQ(op->FindOutput(HostID("Missing", true)), nullptr);
}

TEST(OperatorTest, DestroyingTheOperatorFreesItsInputsAndValues)
{
    const long before = Object::LiveCount();
    {
        auto op = NewOperator();
        // The default of 1.0 gives the operator a value to free, so an unchanged LiveCount after
        // the scope shows that the inputs and their values both went.
        op->AddInput(HostID("a", true), HostID("A", true), kInputDataType, kNumber, kInputDefault, 1.0, 0);
        op->AddOutput(HostID("Output", true), HostID("Output", true), TagList());
    }
    EXPECT_EQ(Object::LiveCount(), before);
}

TEST(OperatorTest, BaseHandlingOnlyCountsNotifications)
{
    auto op = NewOperator();
    Input* input = op->AddInput(HostID("a", true), HostID("A", true), kInputDataType, kNumber, 0);
    // The base NotifyChanged only counts calls, which BaseNotifications reports; the base Process
    // sets no output, and RegInit succeeds even with a null argument.
    op->NotifyChanged(input, nullptr, 0.0, nullptr);
    op->NotifyChanged(input, nullptr, 1.0, nullptr);
    EXPECT_EQ(op->BaseNotifications(), 2);
    Output* output = op->AddOutput(HostID("Output", true), HostID("Output", true), TagList());
    Request request;
    op->Process(&request);
    EXPECT_EQ(request.OutputOf(output), nullptr);
    EXPECT_TRUE(Operator::RegInit(nullptr));
}

TEST(OutputTest, SetHandsTheReferenceToTheRequest)
{
    const long images = Image::LiveCount();
    auto op = NewOperator();
    Output* output = op->AddOutput(HostID("Output", true), HostID("Output", true), TagList());
    {
        Request request;
        Image* first = new Image(2, 2);
        // Set takes over the caller's only reference, so the test never recycles first itself.
        output->Set(&request, first, nullptr);
        EXPECT_EQ(request.OutputOf(output), first);
        output->Set(&request, new Image(3, 3), nullptr);
        // Setting again released the earlier image, so only the 3x3 one is still alive.
        EXPECT_EQ(Image::LiveCount(), images + 1) << "the replaced image was given back";
        EXPECT_EQ(request.OutputOf(output)->Width(), 3);
    }
    // Leaving the scope destroyed the request, and with it the image nobody took.
    EXPECT_EQ(Image::LiveCount(), images) << "an output nobody took goes with the request";
}

TEST(OutputTest, TakenOutputsBelongToTheTaker)
{
    auto op = NewOperator();
    Output* output = op->AddOutput(HostID("Output", true), HostID("Output", true), TagList());
    Image* taken = nullptr;
    {
        Request request;
        output->Set(&request, new Image(2, 2), nullptr);
        // TakeOutput removes the image from the request, so a second take and OutputOf both give
        // null and destroying the request leaves the image alone.
        taken = request.TakeOutput(output);
        EXPECT_EQ(request.OutputOf(output), nullptr);
        EXPECT_EQ(request.TakeOutput(output), nullptr);
    }
    // The taker holds the only reference and must recycle it.
    EXPECT_EQ(taken->References(), 1);
    taken->Recycle();
}

TEST(OutputTest, SetNeedsARequest)
{
    auto op = NewOperator();
    Output* output = op->AddOutput(HostID("Output", true), HostID("Output", true), TagList());
    Image* image = new Image(1, 1);
    try {
        // A null request throws std::invalid_argument without taking the image's reference, so the
        // caller still has to recycle it.
        output->Set(nullptr, image, nullptr);
        FAIL() << "no request was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Output::Set needs a request");
    }
    EXPECT_EQ(image->References(), 1) << "the image is still the caller's";
    image->Recycle();
}

TEST(RequestTest, CapturingAgainReplacesTheValue)
{
    const long before = Object::LiveCount();
    {
        auto op = NewOperator();
        Input* input = op->AddInput(HostID("a", true), HostID("A", true), kInputDataType, kNumber, 0);
        // The request is made with time 2.0, which Time reports back.
        Request request(2.0);
        Number* first = new Number(1.0);
        Number* second = new Number(2.0);
        request.Capture(input, first);
        request.Capture(input, second);
        // Capturing a second value for the same input drops the request's hold on the first, so
        // first is left with only the test's reference.
        EXPECT_EQ(first->References(), 1);
        EXPECT_EQ(request.ValueOf(input), second);
        EXPECT_EQ(request.Time(), 2.0);
        first->Recycle();
        second->Recycle();
    }
    EXPECT_EQ(Object::LiveCount(), before);
}
