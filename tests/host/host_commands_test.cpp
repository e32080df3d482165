/*
 * Runs the host's list, controls, help and version commands as a separate process and checks their
 * exact texts and exit codes. list must find the tool in the built plug-in folder and skip a
 * module that cannot load; controls must show each control's value, limits and visibility, follow
 * values set with --set, and list image links and outputs after the pages. Malformed command lines
 * must fail with exit code 2 and one message line, and a command whose standard output cannot be
 * written must fail with exit code 1.
 */
#include "HostProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The listing line of one control, from `pellumbra controls`.
std::string ControlLine(const std::string& listing, const std::string& id)
{
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        // The trailing space keeps an id from matching a longer id that begins with it.
        if (line.rfind("  " + id + " ", 0) == 0) {
            return line;
        }
    }
    // A missing control yields a text naming it, so the failing EXPECT_EQ shows which id was
    // absent rather than an empty string.
    return "no line for " + id;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // Checking the sizes first keeps the unsigned subtraction from wrapping.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(HostCommandsTest, ListShowsTheToolFoundInTheBuiltPluginFolder)
{
    const HostResult result = RunHost({"list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The built folder holds only good modules, so no warning is expected.
    EXPECT_EQ(result.err, "");
    char folder[PATH_MAX];
    // The host prints the module under the folder's resolved absolute path, so the expected line
    // is built from realpath rather than from the configured path.
    ASSERT_NE(realpath(PELLUMBRA_PLUGIN_DIR, folder), nullptr);
    std::istringstream lines(result.out);
    std::vector<std::string> listed;
    for (std::string line; std::getline(lines, line);) {
        listed.push_back(line);
    }
    // Exactly eight lines: the tool id, then seven indented fields.
    ASSERT_EQ(listed.size(), 8u) << result.out;
    EXPECT_EQ(listed[0], "morvanegroup.Pellumbra");
    EXPECT_EQ(listed[1], "  Name:         Pellumbra");
    EXPECT_EQ(listed[2], "  Package:      Kelvo");
    EXPECT_EQ(listed[3], "  Short name:   PlMb");
    EXPECT_EQ(listed[4], "  Description:  Simulates depth of field blurring");
    // Only the prefix is checked, as the rest of the build line is not fixed.
    EXPECT_EQ(listed[5].rfind("  Build:        Built: ", 0), 0u) << listed[5];
    EXPECT_EQ(listed[6], "  Picture:      160 x 120");
    EXPECT_EQ(listed[7], "  Module:       " + std::string(folder) + "/Pellumbra.so");
}

TEST(HostCommandsTest, AModuleThatFailsToLoadIsReportedByNameAndSkipped)
{
    ScratchFolder plugins;
    // A text file with a module's name, beside a symlink to the real module.
    std::ofstream(plugins.File("Broken.so")) << "not a module\n";
    ASSERT_EQ(symlink(PELLUMBRA_PLUGIN_DIR "/Pellumbra.so", plugins.File("Pellumbra.so").c_str()), 0);

    const HostResult result = RunHost({"list", "--plugins", plugins.Path()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err.rfind("pellumbra: skipping plug-in Broken.so: ", 0), 0u) << result.err;
    // One bad module costs one warning line and does not stop the others from loading: the real
    // tool is still listed first on standard output.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_EQ(result.out.rfind("morvanegroup.Pellumbra\n", 0), 0u) << result.out;
}

TEST(HostCommandsTest, FreshControlsAreShownAndHiddenByTheirInitialValues)
{
    const HostResult result = RunHost(WithPlugins({"controls"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The line ends with the control's visibility; on a fresh tool the value equals the default.
    EXPECT_EQ(ControlLine(result.out, "MaxBlurSize"),
              "  MaxBlurSize       \"Max Blur Size (% of Image Width)\"  SliderControl       "
              "value 1; default 1; lower limit 0; upper limit 25; range end 10; shown");
    EXPECT_EQ(ControlLine(result.out, "BlurStyle"),
              "  BlurStyle         \"Blur Style\"                        MultiButtonControl  "
              "value 0 (Disk); default 0 (Disk); buttons Disk, Polygon, Gaussian, Airy Disk, Laplacian; shown");
    // Simple mode and the Disk style, as notified when the tool was created.
    EXPECT_TRUE(EndsWith(ControlLine(result.out, "FocalLength"), "; hidden"));
    EXPECT_TRUE(EndsWith(ControlLine(result.out, "PolygonSideCount"), "; hidden"));
    EXPECT_TRUE(EndsWith(ControlLine(result.out, "BadBokeh"), "; shown"));
}

// Image links are added among the controls but belong to no page: they are
// listed apart, in the order the tool added them.
TEST(HostCommandsTest, ImageLinksAreListedApartFromThePages)
{
    const HostResult result = RunHost(WithPlugins({"controls"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string links = "\nLinks\n"
        "  DepthMap          \"Depth map image\"                   image link          optional\n"
        "  Input             \"Input image\"                       image link          required\n"
        "  BlurImage         \"Blur image\"                        image link          optional\n"
        "\nOutputs\n"
        "  Output            \"Output image\"\n";
    // Guards the substr below, which throws if its start lies beyond the text.
    ASSERT_GE(result.out.size(), links.size());
    EXPECT_EQ(result.out.substr(result.out.size() - links.size()), links);
    // The pages are all the text before the Links heading.
    const std::string pages = result.out.substr(0, result.out.find("\nLinks\n"));
    EXPECT_EQ(pages.find("image link"), std::string::npos) << "no link on a page";
}

TEST(HostCommandsTest, FocalLengthSetByTheUserMovesTheApertureDiameter)
{
    const HostResult result = RunHost(WithPlugins({"controls", "--set", "FocalLength=50"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The set value shows even on a hidden control, while the default stays 35.
    EXPECT_EQ(ControlLine(result.out, "FocalLength"),
              "  FocalLength       \"Focal Length (mm)\"                 SliderControl       "
              "value 50; default 35; lower limit 1; range end 250; hidden");
    // 50 / f-stop 2.
    EXPECT_EQ(ControlLine(result.out, "ApertureDiameter"),
              "  ApertureDiameter  \"Aperture Diameter (mm)\"            SliderControl       "
              "value 25; default 17.5; lower limit 9.999999747378752e-05; range end 350; hidden");
    // The F-stop itself stays at 2; the aperture's default of 17.5 is the same rule applied to the
    // default 35 mm: 35 / 2.
    EXPECT_EQ(ControlLine(result.out, "FStop"),
              "  FStop             \"F-Stop\"                            SliderControl       "
              "value 2; default 2; lower limit 1; range end 100; hidden");
}

TEST(HostCommandsTest, ButtonTextsChooseTheModeAndTheStyleInAnyCase)
{
    // Button texts match without regard to case: "advanced" selects Advanced and "POLYGON" selects
    // Polygon.
    const HostResult advanced =
        RunHost(WithPlugins({"controls", "--set", "SettingsType=advanced", "--set", "BlurStyle=POLYGON"}));
    ASSERT_EQ(advanced.exitCode, 0) << advanced.err;
    EXPECT_TRUE(EndsWith(ControlLine(advanced.out, "SettingsType"), "value 1 (Advanced); default 0 (Simple); buttons Simple, Advanced; shown"));
    // Advanced mode shows FocalLength and hides MaxBlurSize, the reverse of Simple; the Polygon
    // style shows PolygonSideCount, which Disk hides.
    EXPECT_TRUE(EndsWith(ControlLine(advanced.out, "FocalLength"), "; shown"));
    EXPECT_TRUE(EndsWith(ControlLine(advanced.out, "MaxBlurSize"), "; hidden"));
    EXPECT_TRUE(EndsWith(ControlLine(advanced.out, "PolygonSideCount"), "; shown"));
}

// One malformed command line: the name gtest gives the case, the arguments, and the message
// expected after "pellumbra: ".
struct UsageCase {
    const char* label;
    std::vector<std::string> arguments;
    std::string message;
};

void PrintTo(const UsageCase& testCase, std::ostream* out)
{
    *out << testCase.label;
}

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrorTest, ExitsWithTwoAndOneLineNamingTheWordAtFault)
{
    // The arguments go as given, without the plug-in folder added, so only UnknownTool names one.
    const HostResult result = RunHost(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2);
    // The whole standard error must be this one line.
    EXPECT_EQ(result.err, "pellumbra: " + GetParam().message + "\n");
    EXPECT_EQ(result.out, "");
}

// OutputUnderBothNames shows that -o and --output=VALUE count as one option and that the = form is
// accepted; a repeated option is rejected even with the same value, as DepthTwice gives a.exr both
// times.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageErrorTest,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "no command given; the commands are list, controls and render"},
        UsageCase{"UnknownCommand", {"draw"}, "unknown command \"draw\"; the commands are list, controls and render"},
        UsageCase{"NoOutput", {"render", "in.exr"}, "render needs an output file: -o OUTPUT"},
        UsageCase{"NoInput", {"render", "-o", "out.exr"}, "render needs an input file"},
        UsageCase{"TwoInputs", {"render", "a.exr", "b.exr", "-o", "out.exr"}, "unexpected argument \"b.exr\""},
        UsageCase{"UnknownOption", {"render", "in.exr", "-o", "out.exr", "--blur"}, "unknown option \"--blur\""},
        UsageCase{"OptionWithoutValue", {"render", "in.exr", "-o", "out.exr", "--depth"}, "option \"--depth\" needs a value"},
        UsageCase{"SetWithoutValue", {"render", "in.exr", "-o", "out.exr", "--set", "MaxBlurSize"}, "--set needs ID=VALUE, not \"MaxBlurSize\""},
        UsageCase{"ZeroThreads", {"render", "in.exr", "-o", "out.exr", "--threads", "0"}, "--threads needs a whole number from 1 to 1024, not \"0\""},
        UsageCase{"FlagWithValue", {"render", "in.exr", "-o", "out.exr", "--quiet=yes"}, "option \"--quiet\" takes no value"},
        UsageCase{"ThreadsTwice", {"render", "in.exr", "-o", "out.exr", "--threads", "2", "--threads", "3"}, "option \"--threads\" is given twice"},
        UsageCase{"OutputUnderBothNames", {"render", "in.exr", "-o", "a.exr", "--output=b.exr"}, "option \"--output\" is given twice"},
        UsageCase{"DepthTwice", {"render", "in.exr", "-o", "out.exr", "--depth", "a.exr", "--depth", "a.exr"}, "option \"--depth\" is given twice"},
        UsageCase{"KernelTwice", {"render", "in.exr", "-o", "out.exr", "--kernel", "a.png", "--kernel", "b.png"}, "option \"--kernel\" is given twice"},
        UsageCase{"PluginsTwice", {"list", "--plugins", "a", "--plugins", "b"}, "option \"--plugins\" is given twice"},
        UsageCase{"OptionOfAnotherCommand", {"list", "--set", "FStop=2"}, "option \"--set\" does not apply to list"},
        UsageCase{"UnknownTool", {"controls", "Blur", "--plugins", PELLUMBRA_PLUGIN_DIR},
                  "no tool \"Blur\" in the plug-in folder " PELLUMBRA_PLUGIN_DIR "; the tools are morvanegroup.Pellumbra"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.label); });

// Whatever a command prints on standard output is its result: one that
// cannot be written is a failure, not a success with the listing lost.
TEST(HostCommandsTest, AStandardOutputThatCannotBeWrittenFailsTheCommand)
{
    const std::vector<std::vector<std::string>> commands = {
        WithPlugins({"list"}), WithPlugins({"controls"}), {"--help"}, {"render", "--help"}, {"--version"}};
    for (const std::vector<std::string>& command : commands) {
        // Every write to /dev/full fails with ENOSPC, whose text ends the expected message.
        const HostResult result = RunHostWithStandardOutput(command, "/dev/full");
        // command[0] labels the case in a failure; for the render help it is just render.
        EXPECT_EQ(result.exitCode, 1) << command[0];
        EXPECT_EQ(result.err, "pellumbra: cannot write to standard output: No space left on device\n") << command[0];
    }
}

TEST(HostCommandsTest, EveryCommandHasItsHelp)
{
    for (const char* command : {"list", "controls", "render"}) {
        const HostResult result = RunHost({command, "--help"});
        EXPECT_EQ(result.exitCode, 0);
        // Each help text goes to standard output and opens with the usage of that command.
        EXPECT_EQ(result.out.rfind(std::string("Usage: pellumbra ") + command, 0), 0u) << result.out;
    }
    const HostResult version = RunHost({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version line opens with the program name.
    EXPECT_EQ(version.out.rfind("pellumbra ", 0), 0u);
}

}  // namespace
