// The operator as the host sees it: creation and deletion, the create
// function without memory, and change notifications handed to the rules or
// to the base.

#include "sdk/Image.h"
#include "sdk/Object.h"
#include "sdk/Operator.h"
#include "tool/PellumbraOperator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Deletes the tool through its Operator pointer when the owning unique_ptr goes out of scope.
struct OperatorDeleter {
    void operator()(Operator* op) const { delete op; }
};
using OperatorPtr = std::unique_ptr<Operator, OperatorDeleter>;

OperatorPtr MakeTool()
{
    return OperatorPtr(CreatePellumbraOperator(nullptr, ScriptVal{}, TagList{}));
}

// For an unknown id this records a failure without stopping the test, and returns whatever
// FindInput gave.
Input* InputOf(Operator& op, const char* id)
{
    Input* input = op.FindInput(HostID(id, true));
    EXPECT_NE(input, nullptr) << id;
    return input;
}

// Reads the value at time 0. It gives -1.0 when the source is not a Number, and the Recycle hands
// back the reference GetSource handed out, so the read leaves no extra object alive.
double ValueOf(Operator& op, const char* id)
{
    Parameter* value = InputOf(op, id)->GetSource(0.0);
    const auto* number = dynamic_cast<const Number*>(value);
    const double result = number ? double(*number) : -1.0;
    if (value) {
        value->Recycle();
    }
    return result;
}

// What a user's edit looks like to the operator: the new value is set, then
// the change is notified with it.
void Edit(Operator& op, const char* id, double value, double time = 0.0)
{
    Input* input = InputOf(op, id);
    AutoNumber number(value);
    input->SetValue(number, time, 0, nullptr);
    op.NotifyChanged(input, number, time, nullptr);
}

// Keyed by id in a std::map, so iteration runs in alphabetical order. This is why the
// NetVisibility cases list their hidden ids sorted by name rather than in declaration order.
std::map<std::string, bool> Visibility(const Operator& op)
{
    std::map<std::string, bool> shown;
    for (const auto& input : op.Inputs()) {
        shown[input->Id().Text()] = input->IsShown();
    }
    return shown;
}

// --- Creation and deletion ---------------------------------------------------

struct MemorySourceGuard {
    // Restores the normal memory source even when an assertion ends the test early, so later tests
    // allocate as usual.
    ~MemorySourceGuard() { operatorMemorySource = NothrowOperatorMemory; }
};

size_t requestedBytes = 0;

// Records the requested size and fails every allocation.
void* NoMemory(size_t size)
{
    requestedBytes = size;
    return nullptr;
}

// Exactly sizeof(PellumbraOperator) is requested, and the unchanged live count shows that nothing
// was built before the failure was seen.
TEST(CreateFunction, ReturnsNullWithoutAHostCallWhenMemoryCannotBeHad)
{
    MemorySourceGuard restore;
    operatorMemorySource = NoMemory;
    const long liveBefore = Object::LiveCount();

    EXPECT_EQ(CreatePellumbraOperator(nullptr, ScriptVal{}, TagList{}), nullptr);

    EXPECT_EQ(requestedBytes, sizeof(PellumbraOperator));
    EXPECT_EQ(Object::LiveCount(), liveBefore) << "no operator, input or value was made";
}

// An unused tool owns no splats, kernel table or row locks. After it is destroyed, the Object and
// Image counts return to their earlier values.
TEST(CreateFunction, AnOperatorMadeAndDeletedWithoutARequestLeavesNothing)
{
    const long liveBefore = Object::LiveCount();
    const long imagesBefore = Image::LiveCount();
    {
        OperatorPtr tool = MakeTool();
        ASSERT_NE(tool, nullptr);
        EXPECT_GT(Object::LiveCount(), liveBefore);
        auto* pellumbra = static_cast<PellumbraOperator*>(tool.get());
        EXPECT_TRUE(pellumbra->splats.empty());
        EXPECT_TRUE(pellumbra->kernelTable.empty());
        EXPECT_TRUE(pellumbra->rowLocks.empty());
    }
    EXPECT_EQ(Object::LiveCount(), liveBefore);
    EXPECT_EQ(Image::LiveCount(), imagesBefore);
}

TEST(CreateFunction, TheOperatorKeepsTheRegistryItWasMadeFor)
{
    const Registry record(nullptr, HostID("test.Record", true), TagList());
    OperatorPtr tool(CreatePellumbraOperator(&record, ScriptVal{}, TagList{}));
    EXPECT_EQ(tool->GetRegistry(), &record);
}

// The first tool gets focal length 50 with the default f-stop of 2, so its aperture becomes 50 / 2
// = 25. The second tool keeps 35 / 2 = 17.5, style 0, and every input shown.
TEST(CreateFunction, TwoOperatorsShareNoLinksAndNoState)
{
    OperatorPtr first = MakeTool();
    OperatorPtr second = MakeTool();
    for (size_t i = 0; i < first->Inputs().size(); ++i) {
        EXPECT_NE(first->Inputs()[i].get(), second->Inputs()[i].get());
    }
    EXPECT_NE(first->Outputs()[0].get(), second->Outputs()[0].get());

    Edit(*first, "FocalLength", 50.0);
    Edit(*first, "SettingsType", 1.0);
    Edit(*first, "BlurStyle", 2.0);

    EXPECT_EQ(ValueOf(*first, "ApertureDiameter"), 25.0);
    EXPECT_EQ(ValueOf(*second, "ApertureDiameter"), 17.5);
    EXPECT_EQ(static_cast<PellumbraOperator*>(first.get())->blurStyle, 2);
    EXPECT_EQ(static_cast<PellumbraOperator*>(second.get())->blurStyle, 0);
    for (const auto& [id, shown] : Visibility(*second)) {
        EXPECT_TRUE(shown) << id;
    }
    // The type identifiers are the one thing both hold the same.
    EXPECT_EQ(first->Inputs()[0]->DataType(), second->Inputs()[0]->DataType());
}

// --- Notifications -----------------------------------------------------------

TEST(Notifications, AChangeWithoutAValueGoesToTheBaseAlone)
{
    // Both notifications carry no value, so only the base counts them. The aperture stays at its
    // default of 17.5, and nothing is hidden.
    OperatorPtr tool = MakeTool();
    TagList tags(0x10000000, 1, 0);
    Input* focalLength = InputOf(*tool, "FocalLength");

    tool->NotifyChanged(focalLength, nullptr, 3.0, &tags);
    tool->NotifyChanged(InputOf(*tool, "SettingsType"), nullptr, 3.0, nullptr);

    EXPECT_EQ(tool->BaseNotifications(), 2);
    EXPECT_EQ(ValueOf(*tool, "ApertureDiameter"), 17.5);
    for (const auto& [id, shown] : Visibility(*tool)) {
        EXPECT_TRUE(shown) << id;
    }
}

// After focal length 50, the aperture becomes 25. Setting the aperture to 10 then yields an f-stop
// of 50 / 10 = 5. An image on DepthMap is also kept from the base; the test drops its own
// reference right after the call.
TEST(Notifications, AChangeWithAValueRunsTheRulesAndNeverTheBase)
{
    OperatorPtr tool = MakeTool();
    Edit(*tool, "FocalLength", 50.0, 2.0);
    EXPECT_EQ(ValueOf(*tool, "ApertureDiameter"), 25.0);
    Edit(*tool, "ApertureDiameter", 10.0);
    Edit(*tool, "BlurStyle", 1.0);
    Edit(*tool, "FocusPosition", 0.25);
    Edit(*tool, "FilmbackWidth", 36.0);

    Input* depthMap = InputOf(*tool, "DepthMap");
    Image* image = new Image(2, 2);
    tool->NotifyChanged(depthMap, image, 0.0, nullptr);
    image->Recycle();

    EXPECT_EQ(tool->BaseNotifications(), 0);
    EXPECT_EQ(ValueOf(*tool, "FStop"), 5.0);
    EXPECT_EQ(static_cast<PellumbraOperator*>(tool.get())->blurStyle, 1);
}

// Net visibility of every input after the rules, by hand.
struct VisibilityCase {
    const char* name;
    double settingsType;
    double depthMapType;
    double blurStyle;
    std::vector<std::string> hidden;
};

class NetVisibility : public ::testing::TestWithParam<VisibilityCase> {};

TEST_P(NetVisibility, HidesExactlyWhatTheModeAndStyleLeaveOut)
{
    const VisibilityCase& c = GetParam();
    OperatorPtr tool = MakeTool();
    Edit(*tool, "DepthMapType", c.depthMapType);
    Edit(*tool, "SettingsType", c.settingsType);
    Edit(*tool, "BlurStyle", c.blurStyle);

    std::vector<std::string> hidden;
    for (const auto& [id, shown] : Visibility(*tool)) {
        if (!shown) {
            hidden.push_back(id);
        }
    }
    EXPECT_EQ(hidden, c.hidden);
}

// SimpleDisk hides the ten advanced-camera and style-only controls. Advanced with Distance hides
// Near, Far, Invert and MaxBlurSize, while Polygon keeps all style controls shown. Gaussian hides
// the three style controls instead.
INSTANTIATE_TEST_SUITE_P(Cases, NetVisibility,
    ::testing::Values(
        VisibilityCase{"SimpleDisk", 0.0, 1.0, 0.0,
            {"ApertureDiameter", "DepthMapType", "DepthMapUnits", "FStop", "FarDistance", "FilmbackWidth",
                "FocalLength", "KernelAngle", "NearDistance", "PolygonSideCount"}},
        VisibilityCase{"AdvancedDistancePolygon", 1.0, 0.0, 1.0,
            {"FarDistance", "InvertDepthMap", "MaxBlurSize", "NearDistance"}},
        VisibilityCase{"AdvancedNormalizedGaussian", 1.0, 1.0, 2.0,
            {"BadBokeh", "KernelAngle", "MaxBlurSize", "PolygonSideCount"}}),
    [](const ::testing::TestParamInfo<VisibilityCase>& info) { return std::string(info.param.name); });

}  // namespace
