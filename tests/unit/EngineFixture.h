#pragma once

#include "engine/DofEngine.h"
#include "tool/Controls.h"

#include "sdk/HostID.h"
#include "sdk/Image.h"
#include "sdk/Input.h"
#include "sdk/Object.h"
#include "sdk/Request.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// A DofEngine whose controls are plain inputs holding values the test sets,
// so that a request can be prepared without the tool. Every control of the
// tool's list (tool/Controls.h) starts at its default, then the engine tests'
// starting point is set: Simple mode with focus 0, no blur size, a 50 mm f/2
// camera on a 25 mm filmback, a Distance map in mm between 0 and 0, and an
// empty "DepthMap".
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture()
    {
        for (const NumberControl* control : kOperatorControls) {
            AddControl(*control, control->StartValue());
        }
        engine.depthMapInput = LinkInput(kDepthMapLink);
        Set(engine.minWeightInput, 0.0);
        Set(engine.maxBlurSizeInput, 0.0);
        Set(engine.focalLengthInput, 50.0);
        Set(engine.apertureDiameterInput, 25.0);
        Set(engine.filmbackWidthInput, 25.0);
        Set(engine.nearDistanceInput, 0.0);
        Set(engine.farDistanceInput, 0.0);
    }

    ~EngineFixture() override
    {
        for (Input* input : inputs) {
            input->Recycle();
        }
        for (Image* image : images) {
            image->Recycle();
        }
    }

    // The master switch that the tool itself never adds.
    void AddEnableDepth(double value) { AddControl(kEnableDepth, value); }

    static void Set(Input* control, double value) { control->SetValue(AutoNumber(value), 0.0, 0, nullptr); }

    void ConnectDepthMap(Image* image) { engine.depthMapInput->SetValue(image, 0.0, 0, nullptr); }

    // A zeroed image that lives as long as the test.
    Image* MakeImage(int width, int height)
    {
        images.push_back(new Image(width, height));
        return images.back();
    }

    // Prepares the engine with a request that holds every input's value now.
    void Prepare(Image* source)
    {
        Request request;
        for (Input* input : inputs) {
            Parameter* value = input->GetSource(0.0);
            request.Capture(input, value);
            if (value) {
                value->Recycle();
            }
        }
        engine.Prepare(&request, source);
    }

    // The text of the runtime_error that Prepare throws, or "(prepared)".
    std::string PrepareError(Image* source)
    {
        try {
            Prepare(source);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "(prepared)";
    }

    DofEngine engine;

private:
    // The control's input, kept in its engine field, holding `value`.
    void AddControl(const NumberControl& control, double value)
    {
        inputs.push_back(new Input(HostID(control.id, true), HostID(control.id, true), kControlsPage,
                                   TagList(kInputDataType, HostID("Number", true), kInputDefault, value, 0)));
        engine.*control.field = inputs.back();
    }

    Input* LinkInput(const ImageLink& link)
    {
        inputs.push_back(new Input(HostID(link.id, true), HostID(link.id, true), kControlsPage,
                                   TagList(kInputDataType, HostID("Image", true), 0)));
        return inputs.back();
    }

    std::vector<Input*> inputs;
    std::vector<Image*> images;
};
