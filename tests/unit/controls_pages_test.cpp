// The pages, inputs and links an operator declares to the host, in order,
// with every tag pair and every double to the bit.

#include "ToolTagPairs.h"

#include "engine/DofEngine.h"
#include "sdk/Operator.h"
#include "tool/Controls.h"
#include "tool/PellumbraOperator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Tag ids keyed by the pairs the expectations below compare; ids used by only a few inputs appear
// inline as raw numbers instead.
constexpr uint32_t kData = 0x88020000;
constexpr uint32_t kControl = 0x80030000;
constexpr uint32_t kLower = 0x20030000;
constexpr uint32_t kUpper = 0x20030001;
constexpr uint32_t kRangeEnd = 0x20030003;
constexpr uint32_t kDefault = 0x20030004;
constexpr uint32_t kButton = 0x38040000;
constexpr uint32_t kInitialText = 0x30030003;

// One input as the host should see it: page, id, display name, and the tag pairs that ExpectInputs
// hands to ExpectPairs against the input's tags.
struct ExpectedInput {
    const char* page;  // null: the host's choice (the links belong to no page)
    const char* id;
    const char* name;
    std::vector<ExpectedPair> pairs;
};

// Shared pair builders. Every number input starts with Number() followed by its control kind. Each
// Button adds one choice under kButton, in the order the choices are listed.
ExpectedPair Number() { return TextPair(kData, "Number"); }
ExpectedPair Slider() { return TextPair(kControl, "SliderControl"); }
ExpectedPair MultiButton() { return TextPair(kControl, "MultiButtonControl"); }
ExpectedPair Checkbox() { return TextPair(kControl, "CheckboxControl"); }
ExpectedPair Button(const char* text) { return TextPair(kButton, text); }

// The switch that AddDepthControls puts ahead of the page only when asked. Only the EnableDepth
// test expects it; the tool built by MakeTool leaves enableDepthInput null.
const ExpectedInput kEnableDepth{"Controls", "EnableDepth", "Enable Depth Processing",
    {Number(), Checkbox(), IntPair(0x1003000a, 1), DoublePair(kDefault, 0.0)}};

// Rows 1 to 20 of the page "Controls", as the operator adds them ("Apply
// Normalization" starting on).
std::vector<ExpectedInput> ControlsPage(double normalizeDefault)
{
    // The list order is the declaration order, because ExpectInputs compares by index.
    // normalizeDefault is the one value that changes between builders: 1.0 for the full tool, and
    // the widened float given to AddDepthControls otherwise. Odd values such as
    // 9.999999747378752e-05 are float literals widened to double, as the first test checks.
    return {
        {"Controls", "BlurChannel", "Depth Channel",
            {Number(), MultiButton(), DoublePair(kDefault, 0.0), Button("Z"), Button("Red"), Button("Green"),
                Button("Blue"), Button("Alpha"), IntPair(0x1005000a, 1)}},
        {"Controls", "SettingsType", "Settings Type",
            {Number(), MultiButton(), DoublePair(kDefault, 0.0), Button("Simple"), Button("Advanced"),
                IntPair(0x1005000a, 1), IntPair(0x1003000a, 1)}},
        {"Controls", "FocusPosition", "Focus Position",
            {Number(), TextPair(kControl, "ColorControl"), IntPair(0x10030007, 12), IntPair(0x1003000a, 1)}},
        {"Controls", "MinWeight", "Minimum Brightness Weight",
            {Number(), Slider(), DoublePair(kLower, 1.0000000116860974e-07), DoublePair(kUpper, 1.0),
                DoublePair(kDefault, 1.0)}},
        {"Controls", "MaxBlurSize", "Max Blur Size (% of Image Width)",
            {Number(), Slider(), DoublePair(kLower, 0.0), DoublePair(kRangeEnd, 10.0), DoublePair(kUpper, 25.0),
                DoublePair(kDefault, 1.0)}},
        {"Controls", "FocalLength", "Focal Length (mm)",
            {Number(), Slider(), DoublePair(kLower, 1.0), DoublePair(kRangeEnd, 250.0), DoublePair(kDefault, 35.0),
                IntPair(0x1003000a, 1)}},
        {"Controls", "FStop", "F-Stop",
            {Number(), Slider(), DoublePair(kLower, 1.0), DoublePair(kRangeEnd, 100.0), DoublePair(kDefault, 2.0),
                IntPair(0x1003000a, 1)}},
        {"Controls", "ApertureDiameter", "Aperture Diameter (mm)",
            {Number(), Slider(), DoublePair(kLower, 9.999999747378752e-05), DoublePair(kRangeEnd, 350.0),
                DoublePair(kDefault, 17.5), IntPair(0x1003000a, 1)}},
        {"Controls", "FilmbackWidth", "Filmback Width (mm)",
            {Number(), Slider(), DoublePair(kLower, 1.0), DoublePair(kRangeEnd, 100.0),
                DoublePair(kDefault, 24.895999908447266), IntPair(0x1003000a, 1)}},
        {"Controls", "DepthMapType", "Depth Map Type",
            {Number(), MultiButton(), DoublePair(kDefault, 0.0), Button("Distance"), Button("Normalized"),
                IntPair(0x1005000a, 1), IntPair(0x1003000a, 1)}},
        {"Controls", "DepthMapUnits", "Depth Map Units",
            {Number(), MultiButton(), DoublePair(kDefault, 0.0), Button("mm"), Button("meter"), Button("inch"),
                Button("feet"), IntPair(0x1005000a, 1)}},
        {"Controls", "NearDistance", "Near Distance (Depth map = 0.0)",
            {Number(), Slider(), DoublePair(kLower, 9.999999747378752e-05), DoublePair(kRangeEnd, 5000.0),
                DoublePair(kDefault, 300.0)}},
        {"Controls", "FarDistance", "Far Distance (Depth map = 1.0)",
            {Number(), Slider(), DoublePair(kLower, 9.999999747378752e-05), DoublePair(kRangeEnd, 5000.0),
                DoublePair(kDefault, 1000.0)}},
        {"Controls", "InvertDepthMap", "Invert Depth Map ( Near = 1.0 )",
            {Number(), Checkbox(), DoublePair(kDefault, 0.0)}},
        {"Controls", "Normalize", "Apply Normalization",
            {Number(), Checkbox(), DoublePair(kDefault, normalizeDefault)}},
        {"Controls", "BlurStyle", "Blur Style",
            {Number(), MultiButton(), Button("Disk"), Button("Polygon"), Button("Gaussian"), Button("Airy Disk"),
                Button("Laplacian"), DoublePair(kDefault, 0.0), IntPair(0x1005000a, 1), IntPair(0x1003000a, 1)}},
        {"Controls", "BadBokeh", "Bad Bokeh",
            {Number(), Slider(), DoublePair(kLower, 0.0), DoublePair(kRangeEnd, 1.0), DoublePair(kDefault, 0.0)}},
        {"Controls", "PolygonSideCount", "Polygon Side Count",
            {Number(), Slider(), DoublePair(kLower, 3.0), DoublePair(kRangeEnd, 12.0), DoublePair(kDefault, 6.0),
                IntPair(0x1003000c, 1)}},
        {"Controls", "KernelAngle", "Kernel Angle",
            {Number(), Slider(), DoublePair(kLower, 0.0), DoublePair(kRangeEnd, 90.0), DoublePair(kDefault, 0.0)}},
        {"Controls", "DepthMap", "Depth map image",
            {TextPair(kData, "Image"), IntPair(0x10020001, 2), IntPair(0x10030002, 0)}},
    };
}

// Builds one text input of the "Info" page: Text data, a TextEditControl, and the initial text,
// plus two integer pairs that are the same for all four texts.
ExpectedInput InfoText(const char* id, const char* name, const char* text)
{
    return {"Info", id, name,
        {TextPair(kData, "Text"), TextPair(kControl, "TextEditControl"), TextPair(kInitialText, text),
            IntPair(0x10050002, 1), IntPair(0x10050000, 1)}};
}

// The four texts in the order InfoPage adds them; the full tool places them right after the twenty
// controls.
std::vector<ExpectedInput> InfoPageTexts()
{
    return {
        InfoText("CompanyName", "Company name", "Morvane Software"),
        InfoText("PackageName", "Package name", "Kelvo"),
        InfoText("PluginName", "Plugin name", "Pellumbra"),
        InfoText("DocUrl", "Documentation URL", "https://docs.pellumbra.dev/"),
    };
}

// The size is asserted first so the loop can never index past either list; the ASSERT returns from
// this helper only, not from the calling test. Input i is compared with expected[i], so two
// swapped inputs fail on both ids. The page is checked only when the expectation names one, which
// the links do not. Failure messages carry the index or the id.
void ExpectInputs(const Operator& op, const std::vector<ExpectedInput>& expected)
{
    ASSERT_EQ(op.Inputs().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Input& input = *op.Inputs()[i];
        const ExpectedInput& want = expected[i];
        EXPECT_STREQ(input.Id().Text(), want.id) << "input " << i;
        EXPECT_STREQ(input.Name().Text(), want.name) << want.id;
        if (want.page) {
            EXPECT_EQ(input.Page(), want.page) << want.id;
        }
        ExpectPairs(input.Tags(), want.pairs, want.id);
    }
}

// Takes first by value so that calls can nest on temporaries. Appends second after it and returns
// the joined list.
std::vector<ExpectedInput> Concatenate(std::vector<ExpectedInput> first, const std::vector<ExpectedInput>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Deletes the tool through its Operator pointer when the owning unique_ptr goes out of scope.
struct OperatorDeleter {
    void operator()(Operator* op) const { delete op; }
};
using OperatorPtr = std::unique_ptr<Operator, OperatorDeleter>;

// Builds the full tool through the same create function the registration test finds on the record.
// It passes no registry, an empty script value and no tags. The function can return null, which is
// why the second test asserts on it.
OperatorPtr MakeTool()
{
    return OperatorPtr(CreatePellumbraOperator(nullptr, ScriptVal{}, TagList{}));
}

// A float's 23-bit mantissa widened into a double's 52 bits leaves the low 29 bits zero, and each
// expected pattern ends that way. The NE checks show that the rounded decimals (24.896, 0.0001,
// 1e-7) would not match, so the expectations must use the widened values.
TEST(ControlPages, TheFloatWidenedNumbersHaveTheFloatsBits)
{
    EXPECT_EQ(BitsOf(1.0000000116860974e-07), 0x3E7AD7F2A0000000u);
    EXPECT_EQ(BitsOf(9.999999747378752e-05), 0x3F1A36E2E0000000u);
    EXPECT_EQ(BitsOf(24.895999908447266), 0x4038E56040000000u);
    EXPECT_NE(BitsOf(24.895999908447266), BitsOf(24.896));
    EXPECT_NE(BitsOf(9.999999747378752e-05), BitsOf(0.0001));
    EXPECT_NE(BitsOf(1.0000000116860974e-07), BitsOf(1e-7));
}

// Two pages, in the order Controls then Info. The inputs are the twenty controls, then the four
// texts, then the two image links, whose page is left unchecked. There is exactly one output, an
// image.
TEST(ControlPages, OperatorDeclaresBothPagesEveryInputAndItsLinksInOrder)
{
    OperatorPtr tool = MakeTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->Pages(), (std::vector<std::string>{"Controls", "Info"}));

    // The links carry no page in the expectation. BlurImage also carries the 0x10030002 pair with
    // value 0, as DepthMap does.
    std::vector<ExpectedInput> links = {
        {nullptr, "Input", "Input image", {TextPair(kData, "Image"), IntPair(0x10020001, 1)}},
        {nullptr, "BlurImage", "Blur image",
            {TextPair(kData, "Image"), IntPair(0x10020001, 3), IntPair(0x10030002, 0)}},
    };
    // The tool's Normalize default is 1.0, unlike the bare builders below, which pass their own
    // float.
    ExpectInputs(*tool, Concatenate(Concatenate(ControlsPage(1.0), InfoPageTexts()), links));

    ASSERT_EQ(tool->Outputs().size(), 1u);
    const Output& output = *tool->Outputs()[0];
    EXPECT_STREQ(output.Id().Text(), "Output");
    EXPECT_STREQ(output.Name().Text(), "Output image");
    ExpectPairs(output.Tags(), {TextPair(kData, "Image"), IntPair(0x10020001, 1)}, "Output");
}

// Walks every input: the 0x10030002 tag must exist with value 0 on DepthMap and BlurImage, and
// must be absent from all others.
TEST(ControlPages, OnlyTheOptionalLinksCarryTheOptionalTag)
{
    OperatorPtr tool = MakeTool();
    for (const auto& input : tool->Inputs()) {
        const Tag* optional = input->Tags().Find(0x10030002);
        const std::string id = input->Id().Text();
        if (id == "DepthMap" || id == "BlurImage") {
            ASSERT_NE(optional, nullptr) << id;
            EXPECT_EQ(optional->Integer(), 0) << id;
        } else {
            EXPECT_EQ(optional, nullptr) << id;
        }
    }
}

// Pairs each DofEngine member pointer with its input id. Each field must point at the very Input
// the operator finds under that id, not at a copy.
TEST(ControlPages, OperatorKeepsThePointerOfEveryInputUnderItsField)
{
    OperatorPtr owner = MakeTool();
    // Valid only because the create function builds a PellumbraOperator.
    auto* tool = static_cast<PellumbraOperator*>(owner.get());
    const std::vector<std::pair<Input* DofEngine::*, const char*>> kept = {
        {&DofEngine::blurChannelInput, "BlurChannel"},
        {&DofEngine::settingsTypeInput, "SettingsType"},
        {&DofEngine::focusPositionInput, "FocusPosition"},
        {&DofEngine::minWeightInput, "MinWeight"},
        {&DofEngine::maxBlurSizeInput, "MaxBlurSize"},
        {&DofEngine::focalLengthInput, "FocalLength"},
        {&DofEngine::fStopInput, "FStop"},
        {&DofEngine::apertureDiameterInput, "ApertureDiameter"},
        {&DofEngine::filmbackWidthInput, "FilmbackWidth"},
        {&DofEngine::depthMapTypeInput, "DepthMapType"},
        {&DofEngine::depthMapUnitsInput, "DepthMapUnits"},
        {&DofEngine::nearDistanceInput, "NearDistance"},
        {&DofEngine::farDistanceInput, "FarDistance"},
        {&DofEngine::invertDepthMapInput, "InvertDepthMap"},
        {&DofEngine::normalizeInput, "Normalize"},
        {&DofEngine::blurStyleInput, "BlurStyle"},
        {&DofEngine::badBokehInput, "BadBokeh"},
        {&DofEngine::polygonSideCountInput, "PolygonSideCount"},
        {&DofEngine::kernelAngleInput, "KernelAngle"},
        {&DofEngine::depthMapInput, "DepthMap"},
    };
    // The implicit conversion compiles only because PellumbraOperator derives from DofEngine, so
    // the member pointers apply to the tool itself.
    DofEngine& engine = *tool;
    for (const auto& [field, id] : kept) {
        EXPECT_EQ(engine.*field, tool->FindInput(HostID(id, true))) << id;
    }
    // The tool never asks for the depth switch, so its field stays null. imageInput,
    // blurImageInput and imageOutput belong to PellumbraOperator rather than to the engine.
    EXPECT_EQ(engine.enableDepthInput, nullptr);
    EXPECT_EQ(tool->imageInput, tool->FindInput(HostID("Input", true)));
    EXPECT_EQ(tool->blurImageInput, tool->FindInput(HostID("BlurImage", true)));
    EXPECT_EQ(tool->imageOutput, tool->FindOutput(HostID("Output", true)));
}

// A freshly made tool starts with every input shown, including those that the Simple settings hide
// once an edit is notified.
TEST(ControlPages, ANewToolHidesNoControl)
{
    OperatorPtr tool = MakeTool();
    for (const auto& input : tool->Inputs()) {
        EXPECT_TRUE(input->IsShown()) << input->Id().Text();
    }
}

// Builds the controls on a bare Operator with a standalone DofEngine, no PellumbraOperator
// involved. Passing true puts EnableDepth at index 0, and the twenty controls follow with pairs
// identical to the tool's, apart from the Normalize default.
TEST(ControlPages, EnableDepthComesFirstWhenAskedForAndTheRestFollowUnchanged)
{
    Operator op(nullptr, ScriptVal{}, TagList{});
    // Opens the page that every expected input names, before any input is added.
    op.AddControlPage("Controls", 0);
    DofEngine engine;
    engine.AddDepthControls(&op, true, 0.1f);

    std::vector<ExpectedInput> expected = {kEnableDepth};
    // 0.1f widened, not 0.1: the default keeps the float's exact value.
    expected = Concatenate(expected, ControlsPage(0.10000000149011612));
    ExpectInputs(op, expected);
    // The engine's pointers land on the first and last inputs, which confirms the switch sits at
    // index 0 and DepthMap is still last.
    EXPECT_EQ(engine.enableDepthInput, op.Inputs()[0].get());
    EXPECT_EQ(engine.depthMapInput, op.Inputs().back().get());
}

// With false, no switch is added. The 0.0f default widens to exactly 0.0, and enableDepthInput
// stays null.
TEST(ControlPages, WithoutEnableDepthTheBuilderAddsNoSwitch)
{
    Operator op(nullptr, ScriptVal{}, TagList{});
    op.AddControlPage("Controls", 0);
    DofEngine engine;
    engine.AddDepthControls(&op, false, 0.0f);
    ExpectInputs(op, ControlsPage(0.0));
    EXPECT_EQ(engine.enableDepthInput, nullptr);
}

// Nothing else opened a page, so Pages holds only the one InfoPage opens, followed by its four
// texts.
TEST(ControlPages, InfoPageOpensItsPageAndAddsFourTexts)
{
    Operator op(nullptr, ScriptVal{}, TagList{});
    InfoPage page;
    page.AddPage(&op);
    EXPECT_EQ(op.Pages(), (std::vector<std::string>{"Info"}));
    ExpectInputs(op, InfoPageTexts());
}

}  // namespace
