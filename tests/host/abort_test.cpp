#include "HostProcess.h"
#include "TestImages.h"
#include "host/images/ImageFiles.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string.h>

namespace {

// The terminal shows the message's line end as "\r\n".
const std::string kAborted = "pellumbra: aborted; nothing written\r\n";

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A large scene far out of focus (every pixel blurred by 60 pixels), so
// that the blur is still running when the host shows its first progress on
// the terminal.
void WriteFarScene(const std::string& path)
{
    WriteImageFile(*PaintedImage(600, 400, [](int x, int y, float* pixel) {
        pixel[kRed] = static_cast<float>((x / 8 + y / 8) % 2);
        pixel[kAlpha] = 1.0f;
        pixel[kZ] = 1000.0f;
    }), path);
}

// Ctrl-C while the blur runs: the tool's abort path ends the request, and
// the host writes nothing and exits with 130.
TEST(AbortTest, InterruptDuringTheBlurWritesNothingAndExitsWith130)
{
    ScratchFolder folder;
    WriteFarScene(folder.File("far.exr"));

    bool sawProgress = false;
    const HostResult result = RunHostInterrupted(
        WithPlugins({"render", folder.File("far.exr"), "-o", folder.File("out.exr"), "--set", "MaxBlurSize=10"}),
        " chunks", sawProgress);

    EXPECT_TRUE(sawProgress) << result.err;
    EXPECT_EQ(result.exitCode, 130) << result.err;
    EXPECT_NE(result.err.find("pellumbra: aborted; nothing written"), std::string::npos) << result.err;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"far.exr"});
}

// A termination or a hang-up asks the program to stop as Ctrl-C does.
TEST(AbortTest, TerminationAndHangUpDuringTheBlurAbortItAsCtrlCDoes)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        ScratchFolder folder;
        WriteFarScene(folder.File("far.exr"));

        int cuesSeen = 0;
        const HostResult result = RunHostSignalled(
            WithPlugins({"render", folder.File("far.exr"), "-o", folder.File("out.exr"), "--set", "MaxBlurSize=10"}),
            {{" chunks", signal}}, {}, cuesSeen);

        EXPECT_EQ(cuesSeen, 1) << strsignal(signal) << ": " << result.err;
        EXPECT_EQ(result.exitCode, 130) << strsignal(signal) << ": " << result.err;
        EXPECT_EQ(Occurrences(result.err, kAborted), 1u) << strsignal(signal) << ": " << result.err;
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"far.exr"}) << strsignal(signal);
    }
}

// A phase of a render in which a fixture holds the host for ever: the
// plug-in folder, the output's extension, the cue that the fixture shows
// once there, and the one it shows once the host has taken a first signal
// and gone on (empty: the fixture cannot tell; the second signal is then
// sent once the first has been taken).
struct Phase {
    const char* plugins;
    const char* extension;
    const char* cue;
    const char* goingOnCue;
};

const Phase kLoading{PELLUMBRA_FIXTURE_DIR "/endless-loading", ".exr", "loading", ""};
const Phase kRendering{PELLUMBRA_FIXTURE_DIR "/stubborn-tool", ".exr", "rendering", "abort flag set; rendering on"};
const Phase kWriting{PELLUMBRA_PLUGIN_DIR, ".stall", "encoding", ""};

// One signal, or two: the first at the phase's cue, the second once the
// host has gone on after the first.
struct SignalCase {
    const char* label;
    Phase phase;
    std::vector<int> signals;
};

void PrintTo(const SignalCase& signalCase, std::ostream* out)
{
    *out << signalCase.label;
}

std::vector<SignalStep> StepsOf(const SignalCase& signalCase)
{
    std::vector<SignalStep> steps = {{signalCase.phase.cue, signalCase.signals[0]}};
    if (signalCase.signals.size() > 1) {
        steps.push_back({signalCase.phase.goingOnCue, signalCase.signals[1]});
    }
    return steps;
}

class StopSignalTest : public ::testing::TestWithParam<SignalCase> {};

// Before the render a signal ends the program at once; during the render
// and the writing of the output the first one asks the work to stop and a
// second ends the program at once, also when the work never looks. Either
// way nothing is written and no temporary file is left.
TEST_P(StopSignalTest, EndsTheProgramWith130AndLeavesNoFile)
{
    const SignalCase& signalCase = GetParam();
    ScratchFolder folder;
    WriteImageFile(*PaintedImage(8, 6, [](int, int, float* pixel) { pixel[kAlpha] = 1.0f; }), folder.File("in.exr"));
    const std::vector<SignalStep> steps = StepsOf(signalCase);

    int cuesSeen = 0;
    const HostResult result = RunHostSignalled(
        {"render", folder.File("in.exr"), "-o", folder.File(std::string("out") + signalCase.phase.extension), "--plugins",
         signalCase.phase.plugins},
        steps, {"OIIO_LIBRARY_PATH=" PELLUMBRA_FIXTURE_DIR "/image-formats"}, cuesSeen);

    EXPECT_EQ(cuesSeen, static_cast<int>(steps.size())) << result.err;
    EXPECT_EQ(result.exitCode, 130) << result.err;
    EXPECT_EQ(Occurrences(result.err, kAborted), 1u) << result.err;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"in.exr"});
}

INSTANTIATE_TEST_SUITE_P(
    Phases, StopSignalTest,
    ::testing::Values(
        SignalCase{"InterruptWhileLoading", kLoading, {SIGINT}},
        SignalCase{"TerminationWhileLoading", kLoading, {SIGTERM}},
        SignalCase{"HangUpWhileLoading", kLoading, {SIGHUP}},
        SignalCase{"SecondInterruptWhileRendering", kRendering, {SIGINT, SIGINT}},
        SignalCase{"InterruptThenTerminationWhileRendering", kRendering, {SIGINT, SIGTERM}},
        SignalCase{"HangUpThenInterruptWhileRendering", kRendering, {SIGHUP, SIGINT}},
        SignalCase{"SecondInterruptWhileWriting", kWriting, {SIGINT, SIGINT}},
        SignalCase{"TerminationThenHangUpWhileWriting", kWriting, {SIGTERM, SIGHUP}}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.label); });

// A signal ignored when the program starts stays ignored: nohup keeps a
// render running when its terminal goes, and a script's background job is
// not stopped by a Ctrl-C meant for the script.
TEST(AbortTest, SignalsIgnoredFromTheStartStayIgnored)
{
    ScratchFolder folder;
    WriteImageFile(*PaintedImage(8, 6, [](int, int, float* pixel) { pixel[kAlpha] = 1.0f; }), folder.File("in.exr"));
    const std::vector<int> ignored = {SIGHUP, SIGINT};
    EXPECT_EQ(SignalsStillIgnored({"render", folder.File("in.exr"), "-o", folder.File("out.exr"), "--plugins",
                                   kLoading.plugins},
                                  ignored, kLoading.cue),
              ignored);
}

}  // namespace
