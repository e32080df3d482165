/*
 * Tests the two request readers: ControlNumber returns the number a request holds for a control
 * and throws when it holds none or holds an image, while LinkImage returns the captured image,
 * null when nothing was captured, and throws when a number was captured.
 */
#include "ErrorText.h"

#include "engine/ControlValue.h"

#include "sdk/HostID.h"
#include "sdk/Image.h"
#include "sdk/Input.h"
#include "sdk/Request.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Deleter for InputHolder: it calls Recycle on the Input rather than deleting it, so each test's
// input is released when its holder leaves scope.
struct InputReleaser {
    void operator()(Input* input) const { input->Recycle(); }
};
using InputHolder = std::unique_ptr<Input, InputReleaser>;

InputHolder MakeInput(const char* id, const char* dataType)
{
    // The same id is used for both host IDs, and the data type tag marks the input as holding a
    // Number or an Image.
    return InputHolder(new Input(HostID(id, true), HostID(id, true), "Controls",
                                 TagList(kInputDataType, HostID(dataType, true), 0)));
}

}  // namespace

TEST(ControlValueTest, ReadsTheNumberTheRequestHolds)
{
    const InputHolder control = MakeInput("FocusPosition", "Number");
    Request request;
    request.Capture(control.get(), AutoNumber(0.25));
    EXPECT_EQ(ControlNumber(control.get(), &request), 0.25);
}

TEST(ControlValueTest, AControlWithoutANumberIsAnError)
{
    const InputHolder control = MakeInput("FocusPosition", "Number");
    Request request;
    EXPECT_EQ(ErrorOf([&] { ControlNumber(control.get(), &request); }),
              "Control \"FocusPosition\" has no number value.");

    Image* image = new Image(1, 1);
    request.Capture(control.get(), image);
    image->Recycle();
    EXPECT_EQ(ErrorOf([&] { ControlNumber(control.get(), &request); }),
              "Control \"FocusPosition\" has no number value.");
}

TEST(ControlValueTest, ALinkGivesItsImageOrNull)
{
    const InputHolder link = MakeInput("DepthMap", "Image");
    Request request;
    EXPECT_EQ(LinkImage(link.get(), &request), nullptr);

    Image* image = new Image(2, 2);
    request.Capture(link.get(), image);
    EXPECT_EQ(LinkImage(link.get(), &request), image);
    image->Recycle();

    request.Capture(link.get(), AutoNumber(1.0));
    EXPECT_EQ(ErrorOf([&] { LinkImage(link.get(), &request); }), "Link \"DepthMap\" does not hold an image.");
}
