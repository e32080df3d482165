#pragma once

#include "engine/DofEngine.h"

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
// so that a request can be prepared without the tool. It starts in Simple
// mode with focus 0, no blur size, a 50 mm f/2 camera on a 25 mm filmback,
// a Distance map in mm between 0 and 0, and an empty "DepthMap".
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture()
    {
        engine.blurChannelInput = NumberControl("BlurChannel", 0.0);
        engine.settingsTypeInput = NumberControl("SettingsType", 0.0);
        engine.focusPositionInput = NumberControl("FocusPosition", 0.0);
        engine.invertDepthMapInput = NumberControl("InvertDepthMap", 0.0);
        engine.maxBlurSizeInput = NumberControl("MaxBlurSize", 0.0);
        engine.focalLengthInput = NumberControl("FocalLength", 50.0);
        engine.apertureDiameterInput = NumberControl("ApertureDiameter", 25.0);
        engine.fStopInput = NumberControl("FStop", 2.0);
        engine.filmbackWidthInput = NumberControl("FilmbackWidth", 25.0);
        engine.minWeightInput = NumberControl("MinWeight", 0.0);
        engine.depthMapTypeInput = NumberControl("DepthMapType", 0.0);
        engine.depthMapUnitsInput = NumberControl("DepthMapUnits", 0.0);
        engine.nearDistanceInput = NumberControl("NearDistance", 0.0);
        engine.farDistanceInput = NumberControl("FarDistance", 0.0);
        engine.normalizeInput = NumberControl("Normalize", 1.0);
        engine.blurStyleInput = NumberControl("BlurStyle", 0.0);
        engine.badBokehInput = NumberControl("BadBokeh", 0.0);
        engine.kernelAngleInput = NumberControl("KernelAngle", 0.0);
        engine.polygonSideCountInput = NumberControl("PolygonSideCount", 6.0);
        engine.depthMapInput = ImageLink("DepthMap");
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
    void AddEnableDepth(double value) { engine.enableDepthInput = NumberControl("EnableDepth", value); }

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
    Input* NumberControl(const char* id, double value)
    {
        inputs.push_back(new Input(HostID(id, true), HostID(id, true), "Controls",
                                   TagList(kInputDataType, HostID("Number", true), kInputDefault, value, 0)));
        return inputs.back();
    }

    Input* ImageLink(const char* id)
    {
        inputs.push_back(new Input(HostID(id, true), HostID(id, true), "Controls",
                                   TagList(kInputDataType, HostID("Image", true), 0)));
        return inputs.back();
    }

    std::vector<Input*> inputs;
    std::vector<Image*> images;
};
