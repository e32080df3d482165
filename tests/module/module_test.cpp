// The built plug-in, loaded the way the host loads it: dlopen, the class
// list and the resource chain; nothing of the tool is linked in.

#include "RecordExpectations.h"

#include "sdk/HostID.h"
#include "sdk/Image.h"
#include "sdk/Object.h"
#include "sdk/Operator.h"
#include "sdk/Registry.h"
#include "sdk/Request.h"
#include "sdk/Resources.h"
#include "sdk/ThreadedOperator.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Built once on the first call and shared by every registry lookup in these tests, so each search
// compares against the same identifier.
const HostID& ToolId()
{
    static const HostID id("morvanegroup.Pellumbra", true);
    return id;
}

class LoadedModule {
public:
    // RTLD_NOW resolves every symbol while loading, so an unresolved one shows up here as a null
    // handle, and dlerror() gives the reason the tests print; RTLD_LOCAL keeps the module's
    // symbols out of the global namespace.
    LoadedModule() : handle(dlopen(PELLUMBRA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedModule() { Unload(); }

    // Copying is deleted so that two holders can never dlclose the same handle.
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool Loaded() const { return handle != nullptr; }
    // Clears the handle after closing, so the destructor does nothing after an explicit Unload and
    // the module is never closed twice.
    void Unload()
    {
        if (handle) {
            dlclose(handle);
            handle = nullptr;
        }
    }

private:
    void* handle;
};

// Builds the value from the highest byte down, shifting left by 8 each step; bytes {0x36, 0, 0, 0}
// with count 4 give 54, and count must not exceed 4.
uint32_t LittleEndian(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

struct Bgr {
    unsigned char b, g, r;
};

// Pixel (x, y), y counted from the top, of a bottom-up 24-bit BMP.
Bgr PixelOf(const Resource& bmp, int x, int y)
{
    // Header fields at bytes 10, 18 and 22 give the pixel data offset, the width and the height.
    const uint32_t offset = LittleEndian(bmp.data + 10, 4);
    const int width = int(LittleEndian(bmp.data + 18, 4));
    const int height = int(LittleEndian(bmp.data + 22, 4));
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded to 16; width 160
    // gives 480, which needs no padding.
    const size_t rowBytes = (size_t(width) * 3 + 3) / 4 * 4;
    // Rows are stored bottom-up, so y = 0 reads the last stored row; x and y must lie inside the
    // image, because nothing here checks them.
    const unsigned char* p = bmp.data + offset + size_t(height - 1 - y) * rowBytes + size_t(x) * 3;
    return {p[0], p[1], p[2]};
}

// A pixel counts as light only when all three channels are above 128.
bool IsLight(Bgr pixel) { return pixel.r > 128 && pixel.g > 128 && pixel.b > 128; }

TEST(Module, LoadingListsTheRecordAndThePictureAndUnloadingTakesThemAway)
{
    // Before the load the class is absent, so finding it afterwards shows that loading the module
    // registered it.
    ASSERT_EQ(Registry::Find(&ClassRegistry, ToolId()), nullptr);
    LoadedModule module;
    ASSERT_TRUE(module.Loaded()) << dlerror();

    const Registry* record = Registry::Find(&ClassRegistry, ToolId());
    ASSERT_NE(record, nullptr);
    ExpectRecordPairs(record->Tags());
    ASSERT_EQ(record->Tags().Size(), 16u);
    // Pair 5 holds a pointer, which the pair comparison leaves to the caller, so its script info
    // is read and checked by name here.
    const auto* script = static_cast<const ScriptInfo*>(record->Tags().Pairs()[5].Pointer());
    EXPECT_EQ(script->Name(), "morvanegroup.Pellumbra");
    EXPECT_NE(record->Creator(), nullptr);

    const Resource* picture = FindResource(101);
    ASSERT_NE(picture, nullptr);
    // 54 bytes is the 14-byte file header plus the 40-byte info header, and every field read below
    // lies inside them.
    ASSERT_GE(picture->size, 54u);
    EXPECT_EQ(picture->data[0], 'B');
    EXPECT_EQ(picture->data[1], 'M');
    // Bytes 2 to 5 hold the file size, which must match the resource's size.
    EXPECT_EQ(LittleEndian(picture->data + 2, 4), picture->size);
    EXPECT_EQ(LittleEndian(picture->data + 10, 4), 54u);
    EXPECT_EQ(LittleEndian(picture->data + 14, 4), 40u);
    EXPECT_EQ(LittleEndian(picture->data + 18, 4), 160u);
    EXPECT_EQ(LittleEndian(picture->data + 22, 4), 120u) << "positive: rows stored bottom-up";
    EXPECT_EQ(LittleEndian(picture->data + 26, 2), 1u);
    EXPECT_EQ(LittleEndian(picture->data + 28, 2), 24u);
    EXPECT_EQ(LittleEndian(picture->data + 30, 4), 0u) << "uncompressed";
    // 54 + 160 * 3 * 120 = 57654 bytes, with no row padding; asserting this keeps every PixelOf
    // read below inside the data.
    ASSERT_EQ(picture->size, 54u + 160u * 3u * 120u);

    // Dark grey ground, light lines, and the family name in the upper right.
    const Bgr corner = PixelOf(*picture, 0, 119);
    // Pixel (0, 119) is the bottom-left corner; the ground there must be grey, with equal channels
    // between 16 and 96.
    EXPECT_EQ(corner.r, corner.g);
    EXPECT_EQ(corner.g, corner.b);
    EXPECT_LT(corner.r, 96);
    EXPECT_GT(corner.r, 16);
    int light = 0;
    int lightInNameCorner = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            if (IsLight(PixelOf(*picture, x, y))) {
                ++light;
                // The name corner is x from 96 and y below 24, a region of 64 by 24, or 1536
                // pixels.
                lightInNameCorner += (x >= 96 && y < 24) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(light, 300);
    // Fewer than a quarter of all pixels (4800) may be light, so the image is mostly dark ground.
    EXPECT_LT(light, 160 * 120 / 4);
    EXPECT_GT(lightInNameCorner, 60);

    // After dlclose both the class record and resource 101 must be gone, which shows that
    // unloading undoes the module's registrations.
    module.Unload();
    EXPECT_EQ(Registry::Find(&ClassRegistry, ToolId()), nullptr);
    EXPECT_EQ(FindResource(101), nullptr);
}

std::vector<std::string> InputIds(const Operator& op)
{
    std::vector<std::string> ids;
    // Ids are collected in input order, so the comparison also checks the order.
    for (const auto& input : op.Inputs()) {
        ids.emplace_back(input->Id().Text());
    }
    return ids;
}

// A constant colour over a depth ramp from the left edge to the right.
Image* MakeInputImage(int width, int height)
{
    Image* image = new Image(width, height);
    for (int y = 0; y < height; ++y) {
        float* pixel = image->Row(y);
        for (int x = 0; x < width; ++x, pixel += Image::kSlots) {
            pixel[kBlue] = 0.75f;
            pixel[kGreen] = 0.25f;
            pixel[kRed] = 0.5f;
            pixel[kAlpha] = 1.0f;
            // Depth runs from 0 at x = 0 to 1 at x = width - 1; with width 16, x = 8 gives 8/15. A
            // width of 1 would divide by zero.
            pixel[kZ] = float(x) / float(width - 1);
        }
    }
    return image;
}

void SetNumber(Operator& op, const char* id, double value)
{
    AutoNumber number(value);
    // The input is not checked for null, so the id must name an existing input.
    op.FindInput(HostID(id, true))->SetValue(number, 0.0, 0, nullptr);
}

Image* Render(Operator& op)
{
    Request request(0.0);
    // Each input's value at the request time is captured, null ones included, and the value
    // GetSource returned is released once captured.
    for (const auto& input : op.Inputs()) {
        Parameter* value = input->GetSource(request.Time());
        request.Capture(input.get(), value);
        if (value) {
            value->Recycle();
        }
    }
    op.Process(&request);
    return request.TakeOutput(op.FindOutput(HostID("Output", true)));
}

TEST(Module, AnOperatorMadeThroughTheRecordRendersAndGoesAway)
{
    // Counting live objects before the load lets the end of the test show that the operator, the
    // images and the outputs were all released.
    const long liveBefore = Object::LiveCount();
    LoadedModule module;
    ASSERT_TRUE(module.Loaded()) << dlerror();
    const Registry* record = Registry::Find(&ClassRegistry, ToolId());
    ASSERT_NE(record, nullptr);

    Operator* op = record->Creator()(record, ScriptVal{}, TagList{});
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->Pages(), (std::vector<std::string>{"Controls", "Info"}));
    EXPECT_EQ(InputIds(*op),
        (std::vector<std::string>{"BlurChannel", "SettingsType", "FocusPosition", "MinWeight", "MaxBlurSize",
            "FocalLength", "FStop", "ApertureDiameter", "FilmbackWidth", "DepthMapType", "DepthMapUnits",
            "NearDistance", "FarDistance", "InvertDepthMap", "Normalize", "BlurStyle", "BadBokeh", "PolygonSideCount",
            "KernelAngle", "DepthMap", "CompanyName", "PackageName", "PluginName", "DocUrl", "Input",
            "BlurImage"}));
    ASSERT_EQ(op->Outputs().size(), 1u);
    EXPECT_STREQ(op->Outputs()[0]->Id().Text(), "Output");

    const int width = 16;
    const int height = 6;
    Image* source = MakeInputImage(width, height);
    // The test keeps its own reference to the source, released after both renders.
    op->FindInput(HostID("Input", true))->SetValue(source, 0.0, 0, nullptr);

    // The default largest blur, 1% of 16 pixels, is below a pixel: the output
    // is the input, its Z the depth it was read from.
    Image* unblurred = Render(*op);
    ASSERT_NE(unblurred, nullptr);
    ASSERT_EQ(unblurred->Width(), width);
    ASSERT_EQ(unblurred->Height(), height);
    for (int y = 0; y < height; ++y) {
        // Every float slot is compared exactly, Z included.
        for (int i = 0; i < width * Image::kSlots; ++i) {
            EXPECT_EQ(unblurred->Row(y)[i], source->Row(y)[i]) << "row " << y << " float " << i;
        }
    }
    unblurred->Recycle();

    // 25% of 16 pixels: blurred, and normalised, so a constant colour stays
    // that colour wherever any weight landed. The sums of a few dozen float
    // weights lose a few units in the last place, hence the tolerance.
    SetNumber(*op, "MaxBlurSize", 25.0);
    Image* blurred = Render(*op);
    ASSERT_NE(blurred, nullptr);
    // The tolerance is checked on colour and alpha only; Z is not compared after blurring.
    const float tolerance = 1e-5f;
    for (int y = 0; y < height; ++y) {
        const float* pixel = blurred->Row(y);
        for (int x = 0; x < width; ++x, pixel += Image::kSlots) {
            EXPECT_NEAR(pixel[kBlue], 0.75f, tolerance) << x << "," << y;
            EXPECT_NEAR(pixel[kGreen], 0.25f, tolerance) << x << "," << y;
            EXPECT_NEAR(pixel[kRed], 0.5f, tolerance) << x << "," << y;
            EXPECT_NEAR(pixel[kAlpha], 1.0f, tolerance) << x << "," << y;
        }
    }
    blurred->Recycle();
    source->Recycle();

    // The operator is deleted before Unload, because its destructor is code inside the module,
    // which dlclose may unmap.
    delete op;
    module.Unload();
    EXPECT_EQ(Registry::Find(&ClassRegistry, ToolId()), nullptr);
    EXPECT_EQ(Object::LiveCount(), liveBefore);
}

}  // namespace
