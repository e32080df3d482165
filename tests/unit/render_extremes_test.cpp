#include "RenderFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Setting {
    const char* id;
    double value;
};

// The settings a sweep starts from: each blurs the 12 x 8 fixture by up to a
// few pixels, so that every control's extreme meets a working blur.
struct Base {
    const char* name;
    std::vector<Setting> settings;
};

const Base kBases[] = {
    {"Simple disk", {{"SettingsType", 0}, {"FocusPosition", 0.5}, {"MaxBlurSize", 25}, {"BlurStyle", 0}}},
    {"Simple polygon", {{"SettingsType", 0}, {"FocusPosition", 0.5}, {"MaxBlurSize", 25}, {"BlurStyle", 1}}},
    {"Simple Laplacian", {{"SettingsType", 0}, {"FocusPosition", 0.5}, {"MaxBlurSize", 25}, {"BlurStyle", 4}}},
    // 50 mm at f/2 on a 25 mm filmback, focused at 100 mm: a blur of up to
    // 12 x 2500 / (50 x 25 x 2) = 12 pixels.
    {"Advanced distance",
     {{"SettingsType", 1}, {"DepthMapType", 0}, {"DepthMapUnits", 0}, {"FocusPosition", 100}, {"FocalLength", 50},
      {"FStop", 2}, {"FilmbackWidth", 25}, {"BlurStyle", 1}}},
    {"Advanced normalized",
     {{"SettingsType", 1}, {"DepthMapType", 1}, {"DepthMapUnits", 0}, {"NearDistance", 60}, {"FarDistance", 200},
      {"FocusPosition", 0.3}, {"FocalLength", 50}, {"FStop", 2}, {"FilmbackWidth", 25}, {"BlurStyle", 0}}},
};

const double kExtremes[] = {
    1e300, -1e300, DBL_MAX, -DBL_MAX, 4.9e-324, -4.9e-324, 0.0, 1e38, -1e38, 3.5e38, 4.5e9, -4.5e9,
};

std::string Shown(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// "x, y: r g b a" of the first pixel whose colour or alpha is not finite, or
// "" when there is none.
std::string FirstPixelNotFinite(Image* image)
{
    for (int y = 0; y < image->Height(); ++y) {
        for (int x = 0; x < image->Width(); ++x) {
            const float* slots = image->Row(y) + static_cast<size_t>(x) * Image::kSlots;
            for (const int slot : {kRed, kGreen, kBlue, kAlpha}) {
                if (!std::isfinite(slots[slot])) {
                    return std::to_string(x) + ", " + std::to_string(y) + ": " + std::to_string(slots[kRed]) + " "
                           + std::to_string(slots[kGreen]) + " " + std::to_string(slots[kBlue]) + " "
                           + std::to_string(slots[kAlpha]);
                }
            }
        }
    }
    return "";
}

// A render of every control at every extreme, from every base, makes an
// output, and every colour and alpha of it is finite. The colours lie in 0-1
// and the depths (Z) span the focus of every base.
class RenderExtremesTest : public RenderFixture {
protected:
    void Apply(const std::vector<Setting>& settings)
    {
        for (const Setting& setting : settings) {
            SetControl(setting.id, setting.value);
        }
    }

    // A new operator, every control at its default, rendering `input`.
    void Renew(Image* input)
    {
        delete op;
        op = static_cast<PellumbraOperator*>(CreatePellumbraOperator(nullptr, ScriptVal(), TagList()));
        Connect("Input", input);
    }
};

TEST_F(RenderExtremesTest, EveryControlValueGivesAFiniteOutput)
{
    ImagePtr input = MakeImage(12, 8, [](int x, int y) {
        return Pixel{0.1f * (x % 10), 0.125f * y, 0.5f, 0.25f + 0.0625f * ((x + y) % 12), 60.0f + 12.5f * x + y};
    });
    for (const Base& base : kBases) {
        for (const NumberControl* control : kOperatorControls) {
            for (const double extreme : kExtremes) {
                SCOPED_TRACE(std::string(base.name) + ", " + control->id + " = " + Shown(extreme));
                Renew(input.get());
                Apply(base.settings);
                SetControl(control->id, extreme);
                lines.clear();

                ImagePtr output = Render();

                ASSERT_TRUE(output) << (lines.empty() ? std::string("no console line") : lines[0].second);
                EXPECT_EQ(FirstPixelNotFinite(output.get()), "");
            }
        }
    }
}

}  // namespace
