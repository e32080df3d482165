#pragma once

#include "tool/Controls.h"
#include "tool/PellumbraOperator.h"

#include "sdk/HostDoc.h"
#include "sdk/HostID.h"
#include "sdk/Image.h"
#include "sdk/Input.h"
#include "sdk/Object.h"
#include "sdk/Output.h"
#include "sdk/Recycled.h"
#include "sdk/Registry.h"
#include "sdk/Request.h"
#include "sdk/ThreadedOperator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using ImagePtr = Recycled<Image>;

// One console line: its message class and text.
using ConsoleLine = std::pair<int, std::string>;

// One pixel as the host stores it.
struct Pixel {
    float b;
    float g;
    float r;
    float a;
    float z;
};

// A tool operator made as the host makes it, with the console captured and
// the host's worker settings restored after the test. Requests are run as the
// host runs them: every input's value captured, Process called, the output
// taken. Every request checks that it leaves no host object behind but the
// output it hands on.
class RenderFixture : public ::testing::Test {
protected:
    RenderFixture()
        : op(static_cast<PellumbraOperator*>(CreatePellumbraOperator(nullptr, ScriptVal(), TagList())))
    {
        HostDoc::SetConsole([this](int messageClass, const std::string& text) {
            lines.emplace_back(messageClass, text);
            if (onLine) {
                onLine(messageClass, text);
            }
        });
    }

    ~RenderFixture() override
    {
        HostDoc::SetConsole(nullptr);
        ThreadedOperator::SetWorkerCount(savedWorkers);
        ThreadedOperator::SetProgressObserver(nullptr);
        delete op;
    }

    void SetControl(const char* id, double value)
    {
        op->FindInput(HostID(id, true))->SetValue(AutoNumber(value), 0.0, 0, nullptr);
    }

    // Connects the image to a link; the link holds its own reference.
    void Connect(const char* link, Image* image) { op->FindInput(HostID(link, true))->SetValue(image, 0.0, 0, nullptr); }

    // A new image whose pixels are made by `pixel(x, y)`.
    static ImagePtr MakeImage(int width, int height, const std::function<Pixel(int, int)>& pixel)
    {
        ImagePtr image(new Image(width, height));
        for (int y = 0; y < image->Height(); ++y) {
            for (int x = 0; x < image->Width(); ++x) {
                const Pixel p = pixel(x, y);
                float* slots = image->Row(y) + static_cast<size_t>(x) * Image::kSlots;
                slots[kBlue] = p.b;
                slots[kGreen] = p.g;
                slots[kRed] = p.r;
                slots[kAlpha] = p.a;
                slots[kZ] = p.z;
            }
        }
        return image;
    }

    static Pixel PixelAt(Image* image, int x, int y)
    {
        const float* slots = image->Row(y) + static_cast<size_t>(x) * Image::kSlots;
        return Pixel{slots[kBlue], slots[kGreen], slots[kRed], slots[kAlpha], slots[kZ]};
    }

    // Runs one request; the output image, or null when the request set none.
    ImagePtr Render()
    {
        const long objectsBefore = Object::LiveCount();
        Request request;
        request.CaptureInputs(*op);
        op->Process(&request);
        ImagePtr output(request.TakeOutput(op->FindOutput(HostID(kOutputLink.id, true))));
        EXPECT_EQ(Object::LiveCount(), objectsBefore + (output ? 1 : 0)) << "a host object was lost or leaked";
        return output;
    }

    // Runs one request that must fail; the text of what reached the caller.
    std::string RenderError()
    {
        const long objectsBefore = Object::LiveCount();
        std::string error = "(no exception)";
        {
            Request request;
            request.CaptureInputs(*op);
            try {
                op->Process(&request);
            } catch (const std::exception& e) {
                error = e.what();
            }
            EXPECT_EQ(request.OutputOf(op->FindOutput(HostID(kOutputLink.id, true))), nullptr);
        }
        EXPECT_EQ(Object::LiveCount(), objectsBefore) << "a host object was lost or leaked";
        return error;
    }

    std::vector<ConsoleLine> lines;
    std::function<void(int, const std::string&)> onLine;
    const int savedWorkers = ThreadedOperator::WorkerCount();
    PellumbraOperator* op;
};
