#include "HostProcess.h"
#include "TestImages.h"
#include "host/ImageFiles.h"

#include <gtest/gtest.h>

namespace {

// Ctrl-C while the blur runs: the tool's abort path ends the request, and
// the host writes nothing and exits with 130. The scene is large and far out
// of focus (every pixel blurred by 60 pixels), so that the blur is still
// running when the host shows its first progress on the terminal.
TEST(AbortTest, InterruptDuringTheBlurWritesNothingAndExitsWith130)
{
    ScratchFolder folder;
    WriteImageFile(*PaintedImage(600, 400, [](int x, int y, float* pixel) {
        pixel[kRed] = static_cast<float>((x / 8 + y / 8) % 2);
        pixel[kAlpha] = 1.0f;
        pixel[kZ] = 1000.0f;
    }), folder.File("far.exr"));

    bool sawProgress = false;
    const HostResult result = RunHostInterrupted(
        WithPlugins({"render", folder.File("far.exr"), "-o", folder.File("out.exr"), "--set", "MaxBlurSize=10"}),
        " chunks", sawProgress);

    EXPECT_TRUE(sawProgress) << result.err;
    EXPECT_EQ(result.exitCode, 130) << result.err;
    EXPECT_NE(result.err.find("pellumbra: aborted; nothing written"), std::string::npos) << result.err;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"far.exr"});
}

}  // namespace
