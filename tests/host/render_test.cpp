#include "HostProcess.h"
#include "TestImages.h"
#include "host/images/ImageFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <ostream>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// A bright dot out of focus on a black background in focus: in Simple mode
// the focus position 0 is depth 0, and the dot at depth 1 gets a circle of
// confusion of |2 - 1| / 2 x (64 x 10 %) = 3.2 pixels.
constexpr int kDotX = 20;
constexpr int kDotY = 24;
constexpr int kSharpDotX = 44;
const std::vector<std::string> kBlurSettings = {"--set", "MaxBlurSize=10", "--threads", "1"};

float DotDepth(int x, int y)
{
    return x == kDotX && y == kDotY ? 1.0f : 0.0f;
}

// The dots: one out of focus with its depth in Z (or, without, no depth at
// all), one in focus.
Recycled<Image> DotScene(bool depthInZ)
{
    return PaintedImage(kWidth, kHeight, [depthInZ](int x, int y, float* pixel) {
        const bool dot = (x == kDotX || x == kSharpDotX) && y == kDotY;
        pixel[kRed] = pixel[kGreen] = pixel[kBlue] = dot ? 1.0f : 0.0f;
        pixel[kAlpha] = 1.0f;
        pixel[kZ] = depthInZ ? DotDepth(x, y) : 0.0f;
    });
}

std::vector<std::string> Render(const std::string& input, const std::string& output, std::vector<std::string> options)
{
    std::vector<std::string> arguments = {"render", input, "-o", output};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return WithPlugins(arguments);
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void ExpectSameImages(const Image& a, const Image& b)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            for (int slot = 0; slot < Image::kSlots; ++slot) {
                ASSERT_EQ(PixelOf(a, x, y)[slot], PixelOf(b, x, y)[slot]) << "pixel " << x << "," << y << " slot " << slot;
            }
        }
    }
}

class RenderTest : public ::testing::Test {
protected:
    RenderTest() { WriteImageFile(*DotScene(true), folder.File("dots.exr")); }

    ScratchFolder folder;
};

TEST_F(RenderTest, BlursTheOutOfFocusDotAndKeepsTheDepthInZ)
{
    const HostResult result = RunHost(Render(folder.File("dots.exr"), folder.File("out.exr"), kBlurSettings));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.rfind("Kelvo Pellumbra processing time: ", 0), 0u) << result.err;
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"dots.exr", "out.exr"}));

    const auto out = ReadImageFile(folder.File("out.exr"));
    ASSERT_EQ(out->Width(), kWidth);
    ASSERT_EQ(out->Height(), kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ(PixelOf(*out, x, y)[kZ], DotDepth(x, y)) << x << "," << y;
        }
    }
    // The blurred dot reaches its neighbours on every side, and no further
    // than its 5 x 5 kernel.
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        EXPECT_GT(PixelOf(*out, kDotX + dx, kDotY + dy)[kRed], 0.0f) << dx << "," << dy;
    }
    EXPECT_EQ(PixelOf(*out, kDotX + 3, kDotY)[kRed], 0.0f);
    EXPECT_EQ(PixelOf(*out, kDotX, kDotY - 3)[kRed], 0.0f);
    // The dot in focus stays a single pixel.
    EXPECT_EQ(PixelOf(*out, kSharpDotX, kDotY)[kRed], 1.0f);
    EXPECT_EQ(PixelOf(*out, kSharpDotX + 1, kDotY)[kRed], 0.0f);
}

// One lit pixel at depth 1, focus at 0, on a frame 48 wide: the largest blur
// is 48 x 20.875 % = 10.0199995 pixels and the pixel's circle of confusion
// half of it, 5.00999975 pixels. Over the 0.01-pixel step that is
// 500.9999864, entry 500, whose kernel is 5 x 5: exactly the pixels 22 to 26
// of rows 8 to 12 receive light, not the 7 x 7 of entry 501.
TEST_F(RenderTest, TheKernelIsChosenByTheUnroundedSizeQuotient)
{
    constexpr int kLitX = 24;
    constexpr int kLitY = 10;
    WriteImageFile(*PaintedImage(48, 21, [](int x, int y, float* pixel) {
        const float lit = x == kLitX && y == kLitY ? 1.0f : 0.0f;
        pixel[kRed] = pixel[kGreen] = pixel[kBlue] = pixel[kAlpha] = lit;
        pixel[kZ] = 1.0f;
    }), folder.File("point.exr"));

    const HostResult result = RunHost(Render(folder.File("point.exr"), folder.File("out.exr"),
        {"--set", "MaxBlurSize=20.875", "--set", "FocusPosition=0", "--set", "Normalize=0", "--quiet"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const auto out = ReadImageFile(folder.File("out.exr"));
    for (int y = 0; y < out->Height(); ++y) {
        for (int x = 0; x < out->Width(); ++x) {
            const bool inKernel = std::abs(x - kLitX) <= 2 && std::abs(y - kLitY) <= 2;
            EXPECT_EQ(PixelOf(*out, x, y)[kAlpha] > 0.0f, inKernel) << x << "," << y;
        }
    }
}

TEST_F(RenderTest, QuietHidesOnlyTheTimingLine)
{
    const HostResult result =
        RunHost(Render(folder.File("dots.exr"), folder.File("out.exr"), Joined(kBlurSettings, {"--quiet"})));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
}

// A flag says the same however often it is given; only a second value is
// refused.
TEST_F(RenderTest, QuietGivenTwiceIsStillQuiet)
{
    const HostResult result =
        RunHost(Render(folder.File("dots.exr"), folder.File("out.exr"), Joined(kBlurSettings, {"--quiet", "--quiet"})));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
}

// The same depth given in the input's Z or in a separate image's red
// channel gives the same render.
TEST_F(RenderTest, DepthMapFileFeedsTheChosenChannel)
{
    WriteImageFile(*DotScene(false), folder.File("flat.exr"));
    std::vector<float> depthSamples;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            depthSamples.insert(depthSamples.end(), {DotDepth(x, y), 0.0f, 0.0f});
        }
    }
    WriteWithOiio(folder.File("depth.png"), kWidth, kHeight, {"R", "G", "B"}, OIIO::TypeDesc::UINT16, depthSamples);

    ASSERT_EQ(RunHost(Render(folder.File("dots.exr"), folder.File("fromZ.exr"), kBlurSettings)).exitCode, 0);
    const HostResult fromRed = RunHost(Render(folder.File("flat.exr"), folder.File("fromRed.exr"),
                                              Joined(kBlurSettings, {"--depth", folder.File("depth.png"), "--set", "BlurChannel=Red"})));
    ASSERT_EQ(fromRed.exitCode, 0) << fromRed.err;
    ExpectSameImages(*ReadImageFile(folder.File("fromRed.exr")), *ReadImageFile(folder.File("fromZ.exr")));

    // Read from the depth map's Z, which a PNG does not have, nothing is
    // out of focus.
    const HostResult fromZ = RunHost(
        Render(folder.File("flat.exr"), folder.File("flatZ.exr"), Joined(kBlurSettings, {"--depth", folder.File("depth.png")})));
    ASSERT_EQ(fromZ.exitCode, 0) << fromZ.err;
    ExpectSameImages(*ReadImageFile(folder.File("flatZ.exr")), *ReadImageFile(folder.File("flat.exr")));
}

TEST_F(RenderTest, KernelFileGivesTheBlurItsShape)
{
    // A horizontal line: the dot spreads sideways only.
    std::vector<float> line(5 * 5, 0.0f);
    for (int x = 0; x < 5; ++x) {
        line[2 * 5 + x] = 1.0f;
    }
    WriteWithOiio(folder.File("line.exr"), 5, 5, {"R"}, OIIO::TypeDesc::FLOAT, line);

    const HostResult result = RunHost(
        Render(folder.File("dots.exr"), folder.File("out.exr"), Joined(kBlurSettings, {"--kernel", folder.File("line.exr")})));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto out = ReadImageFile(folder.File("out.exr"));
    EXPECT_GT(PixelOf(*out, kDotX + 1, kDotY)[kRed], 0.0f);
    EXPECT_GT(PixelOf(*out, kDotX - 2, kDotY)[kRed], 0.0f);
    EXPECT_EQ(PixelOf(*out, kDotX, kDotY + 1)[kRed], 0.0f);
    EXPECT_EQ(PixelOf(*out, kDotX, kDotY - 1)[kRed], 0.0f);
}

TEST_F(RenderTest, AKernelFileWithARedValueThatIsNotFiniteIsRefusedByTheTool)
{
    std::vector<float> kernel(3 * 3, 1.0f);
    kernel[1 * 3 + 2] = std::numeric_limits<float>::quiet_NaN();
    WriteWithOiio(folder.File("nan.exr"), 3, 3, {"R"}, OIIO::TypeDesc::FLOAT, kernel);

    const HostResult result = RunHost(
        Render(folder.File("dots.exr"), folder.File("out.exr"), Joined(kBlurSettings, {"--kernel", folder.File("nan.exr")})));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "Pellumbra error: Blur image has a red value that is not a finite number at column 2, row 1\n"
                          "pellumbra: the tool set no output; " + folder.File("out.exr") + " is not written\n");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"dots.exr", "nan.exr"}));
}

TEST_F(RenderTest, DepthMapOfAnotherSizeFailsWithTheToolsErrorAndWritesNothing)
{
    WriteImageFile(*PaintedImage(10, 10, [](int, int, float*) {}), folder.File("small.exr"));
    const HostResult result =
        RunHost(Render(folder.File("dots.exr"), folder.File("out.exr"), {"--depth", folder.File("small.exr")}));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "pellumbra: Input and depth image dimensions are not the same.\n");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"dots.exr", "small.exr"}));
}

TEST_F(RenderTest, AFailedRenderLeavesAnOlderOutputAsItWas)
{
    WriteImageFile(*PaintedImage(10, 10, [](int, int, float*) {}), folder.File("small.exr"));
    std::ofstream(folder.File("out.exr")) << "an older render";
    const HostResult result =
        RunHost(Render(folder.File("dots.exr"), folder.File("out.exr"), {"--depth", folder.File("small.exr")}));
    EXPECT_EQ(result.exitCode, 1);
    std::ifstream old(folder.File("out.exr"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()), "an older render");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"dots.exr", "out.exr", "small.exr"}));
}

// A full disk, as a limit on the size of the files the host writes: every
// format's write fails, and the older output stays. Formats encoded in memory
// fail with the system's reason; those whose encoder writes its own file, and
// reports success for a cut one, fail when the file does not read back.
// The limit lies below the size of any of these files.
constexpr long kFileSizeLimit = 100;

struct FullDiskCase {
    const char* extension;
    const char* reason;
};

void PrintTo(const FullDiskCase& fullDisk, std::ostream* os)
{
    *os << fullDisk.extension;
}

class FullDiskTest : public RenderTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskTest, TheWriteFailsAndTheOlderOutputStays)
{
    const std::string name = std::string("out.") + GetParam().extension;
    const std::string output = folder.File(name);
    std::ofstream(output) << "old";
    const HostResult result = RunHostWithFileSizeLimit(Render(folder.File("dots.exr"), output, {"--quiet"}), kFileSizeLimit);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "pellumbra: cannot write " + output + ": " + GetParam().reason + "\n");
    std::ifstream old(output);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()), "old");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"dots.exr", name}));
}

// Under a shell's file size limit the write past it raises SIGXFSZ, whose
// default action would end the host with its temporary file left behind;
// the host takes it as a failed write, as on a full disk.
TEST_F(RenderTest, AWritePastAShellFileSizeLimitFailsAsOnAFullDisk)
{
    const std::string output = folder.File("out.png");
    const HostResult result = RunHostUnderUlimit(Render(folder.File("dots.exr"), output, {"--quiet"}), kFileSizeLimit);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "pellumbra: cannot write " + output + ": File too large\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"dots.exr"});
}

constexpr const char* kCutFile = "the written file does not read back whole (is the disk full?)";

INSTANTIATE_TEST_SUITE_P(Formats, FullDiskTest,
                         ::testing::Values(FullDiskCase{"png", "File too large"}, FullDiskCase{"jpg", "File too large"},
                                           FullDiskCase{"exr", "File too large"}, FullDiskCase{"tif", "File too large"},
                                           FullDiskCase{"bmp", "File too large"}, FullDiskCase{"dpx", "File too large"},
                                           FullDiskCase{"gif", "File too large"}, FullDiskCase{"hdr", "File too large"},
                                           FullDiskCase{"iff", "File too large"}, FullDiskCase{"jp2", "File too large"},
                                           FullDiskCase{"ppm", "File too large"}, FullDiskCase{"tga", "File too large"},
                                           FullDiskCase{"webp", "File too large"}, FullDiskCase{"sgi", kCutFile},
                                           FullDiskCase{"rla", kCutFile}, FullDiskCase{"heic", kCutFile},
                                           FullDiskCase{"avif", kCutFile}),
                         [](const ::testing::TestParamInfo<FullDiskCase>& info) {
                             return std::string(info.param.extension);
                         });

// A file of a few bytes whose header claims 20000 x 20000 pixels: it is
// refused without the 4.8 GB of samples that it claims being taken first.
TEST_F(RenderTest, AFileClaimingAHugeImageIsRefusedBeforeItsMemoryIsTaken)
{
    std::ofstream(folder.File("claim.ppm")) << "P6\n20000 20000\n255\nabcdefgh";
    const HostResult result = RunHost(Render(folder.File("claim.ppm"), folder.File("out.exr"), {}));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "pellumbra: cannot read " + folder.File("claim.ppm") + ": its pixels cannot be read\n");
    EXPECT_LT(result.peakMemoryKB, 2L * 1024 * 1024);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"claim.ppm", "dots.exr"}));
}

// Long enough for any run that does not wait for ever, and for the
// sanitizer builds.
constexpr int kPromptly = 120;

// Opening a FIFO for reading waits for a writer, which never comes.
TEST_F(RenderTest, AFifoIsRefusedWithoutWaitingForAWriter)
{
    ASSERT_EQ(mkfifo(folder.File("fifo.exr").c_str(), 0600), 0);
    const HostResult result = RunHostWithin(Render(folder.File("fifo.exr"), folder.File("out.exr"), {}), kPromptly);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "pellumbra: cannot read " + folder.File("fifo.exr") + ": it is not a regular file\n");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"dots.exr", "fifo.exr"}));
}

// The image library would only say that the file is in no format it knows.
TEST_F(RenderTest, AnUnreadableInputGivesTheSystemsReason)
{
    if (!CanRunHostAsAnyUser()) {
        GTEST_SKIP() << "this root cannot give up its power to read any file";
    }
    ASSERT_EQ(chmod(folder.File("dots.exr").c_str(), 0), 0);
    const HostResult result = RunHostAsAnyUser(Render(folder.File("dots.exr"), folder.File("out.exr"), {}));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "pellumbra: cannot read " + folder.File("dots.exr") + ": Permission denied\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"dots.exr"});
}

// A file of a few kilobytes whose header claims 16960 x 16960 pixels (287 MB
// of samples, 5.8 GB as a host image), in strips of 16 rows that all point at
// the same 64 bytes: it is refused at its first strip, whether the strip is
// cut short or cannot be inflated.
struct ClaimCase {
    const char* label;
    uint16_t compression;
    unsigned char stripByte;
};

void PrintTo(const ClaimCase& claim, std::ostream* out)
{
    *out << claim.label;
}

class ClaimTest : public RenderTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimTest, AHugeClaimIsRefusedAtItsFirstStrip)
{
    const std::vector<unsigned char> tiff =
        ClaimingTiff(16960, 16960, 16, GetParam().compression, std::vector<unsigned char>(64, GetParam().stripByte));
    std::ofstream(folder.File("claim.tif"), std::ios::binary).write(reinterpret_cast<const char*>(tiff.data()), tiff.size());
    const HostResult result = RunHostWithin(Render(folder.File("claim.tif"), folder.File("out.exr"), {}), kPromptly);
    EXPECT_EQ(result.exitCode, 2);
    const std::string start = "pellumbra: cannot read " + folder.File("claim.tif") + ": ";
    EXPECT_EQ(result.err.rfind(start, 0), 0u) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"claim.tif", "dots.exr"}));
}

INSTANTIATE_TEST_SUITE_P(Strips, ClaimTest,
                         ::testing::Values(ClaimCase{"CutShort", 1, 0}, ClaimCase{"NotInflatable", 8, 0xFF}),
                         [](const ::testing::TestParamInfo<ClaimCase>& info) { return std::string(info.param.label); });

struct InputErrorCase {
    const char* label;
    std::vector<std::string> options;
    std::string message;  // after "pellumbra: "; FOLDER stands for the test's folder
};

void PrintTo(const InputErrorCase& testCase, std::ostream* out)
{
    *out << testCase.label;
}

class InputErrorTest : public RenderTest, public ::testing::WithParamInterface<InputErrorCase> {};

TEST_P(InputErrorTest, ExitsWithTwoAndWritesNothing)
{
    std::vector<std::string> options;
    for (const std::string& option : GetParam().options) {
        options.push_back(option == "MISSING" ? folder.File("missing.exr") : option);
    }
    std::string message = GetParam().message;
    const size_t at = message.find("FOLDER");
    if (at != std::string::npos) {
        message.replace(at, 6, folder.Path());
    }
    const HostResult result = RunHostWithin(Render(folder.File("dots.exr"), folder.File("out.exr"), options), kPromptly);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "pellumbra: " + message + "\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"dots.exr"});
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, InputErrorTest,
    ::testing::Values(
        InputErrorCase{"MissingDepthFile", {"--depth", "MISSING"}, "cannot read FOLDER/missing.exr: No such file or directory"},
        InputErrorCase{"DepthIsADevice", {"--depth", "/dev/zero"}, "cannot read /dev/zero: it is not a regular file"},
        InputErrorCase{"KernelIsADevice", {"--kernel", "/dev/urandom"}, "cannot read /dev/urandom: it is not a regular file"},
        InputErrorCase{"UnknownControl", {"--set", "BlurSize=3"},
                       "unknown control \"BlurSize\"; the controls are BlurChannel, SettingsType, FocusPosition, "
                       "MinWeight, MaxBlurSize, FocalLength, FStop, ApertureDiameter, FilmbackWidth, DepthMapType, "
                       "DepthMapUnits, NearDistance, FarDistance, InvertDepthMap, Normalize, BlurStyle, BadBokeh, "
                       "PolygonSideCount, KernelAngle, CompanyName, PackageName, PluginName, DocUrl"},
        InputErrorCase{"UnknownButton", {"--set", "BlurStyle=Hexagon"},
                       "bad value \"Hexagon\" for BlurStyle; the buttons are Disk, Polygon, Gaussian, Airy Disk, Laplacian"},
        InputErrorCase{"NotANumber", {"--set", "MaxBlurSize=wide"}, "bad value \"wide\" for MaxBlurSize; it takes a number"},
        InputErrorCase{"NaN", {"--set", "FStop=nan"}, "bad value \"nan\" for FStop; it takes a number"},
        InputErrorCase{"Infinity", {"--set", "FStop=inf"}, "bad value \"inf\" for FStop; it takes a number"}),
    [](const ::testing::TestParamInfo<InputErrorCase>& info) { return std::string(info.param.label); });

TEST_F(RenderTest, MissingInputFileExitsWithTwo)
{
    const HostResult result = RunHost(Render(folder.File("missing.exr"), folder.File("out.exr"), {}));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "pellumbra: cannot read " + folder.File("missing.exr") + ": No such file or directory\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"dots.exr"});
}

// An OpenEXR input whose data window of width x height lies at 100, 50 in a
// display window of 300 x 200; in focus everywhere, so that the render gives
// back its pixels.
void WriteWindowedInput(const std::string& path, int width, int height)
{
    OIIO::ImageSpec spec(width, height, 5, OIIO::TypeDesc::FLOAT);
    spec.channelnames = {"R", "G", "B", "A", "Z"};
    spec.x = 100;
    spec.y = 50;
    spec.full_width = 300;
    spec.full_height = 200;
    std::vector<float> samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            samples.insert(samples.end(), {float(x) / float(width), float(y) / float(height), 0.25f, 1.0f, 0.0f});
        }
    }
    WriteSpecWithOiio(path, spec, OIIO::TypeDesc::FLOAT, samples.data());
}

TEST_F(RenderTest, AnOpenExrOutputKeepsTheWindowsOfTheInput)
{
    WriteWindowedInput(folder.File("window.exr"), 40, 30);
    const HostResult result = RunHost(Render(folder.File("window.exr"), folder.File("out.exr"), {"--quiet"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;

    const OIIO::ImageSpec spec = SpecOf(folder.File("out.exr"));
    EXPECT_EQ(spec.roi(), OIIO::ROI(100, 140, 50, 80, 0, 1, 0, 5));
    EXPECT_EQ(spec.roi_full(), OIIO::ROI(0, 300, 0, 200, 0, 1, 0, 5));
    const auto out = ReadImageFile(folder.File("out.exr"));
    ExpectSameImages(*out, *ReadImageFile(folder.File("window.exr")));
    EXPECT_EQ(PixelOf(*out, 39, 29)[kRed], 39.0f / 40.0f);
}

// Formats that cannot hold an origin get the pixels alone: some writers
// would refuse an origin (BMP), fail on it (WebP) or end the process on it
// (JPEG 2000).
struct WindowOutputCase {
    const char* extension;
    int x;  // the origin the output keeps
    int y;
};

void PrintTo(const WindowOutputCase& output, std::ostream* out)
{
    *out << output.extension;
}

class WindowOutputTest : public RenderTest, public ::testing::WithParamInterface<WindowOutputCase> {};

TEST_P(WindowOutputTest, EachFormatKeepsWhatItCanOfTheWindows)
{
    const std::string output = folder.File(std::string("out.") + GetParam().extension);
    WriteWindowedInput(folder.File("window.exr"), 64, 48);
    const HostResult result = RunHost(Render(folder.File("window.exr"), output, {"--quiet"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const OIIO::ImageSpec spec = SpecOf(output);
    EXPECT_EQ(spec.x, GetParam().x);
    EXPECT_EQ(spec.y, GetParam().y);
    EXPECT_EQ(spec.width, 64);
    EXPECT_EQ(spec.height, 48);
}

INSTANTIATE_TEST_SUITE_P(Formats, WindowOutputTest,
                         ::testing::Values(WindowOutputCase{"tif", 100, 50}, WindowOutputCase{"png", 0, 0},
                                           WindowOutputCase{"bmp", 0, 0}, WindowOutputCase{"webp", 0, 0},
                                           WindowOutputCase{"jp2", 0, 0}),
                         [](const ::testing::TestParamInfo<WindowOutputCase>& info) {
                             return std::string(info.param.extension);
                         });

TEST_F(RenderTest, ValuesBeyondTheLimitsAreClampedWithAWarning)
{
    const HostResult clamped = RunHost(Render(folder.File("dots.exr"), folder.File("clamped.exr"),
                                              {"--set", "MaxBlurSize=40", "--threads", "1", "--quiet"}));
    ASSERT_EQ(clamped.exitCode, 0);
    EXPECT_EQ(clamped.err, "pellumbra: warning: MaxBlurSize=40 is above its upper limit 25; 25 is used\n");
    ASSERT_EQ(RunHost(Render(folder.File("dots.exr"), folder.File("limit.exr"), {"--set", "MaxBlurSize=25", "--threads", "1"})).exitCode, 0);
    ExpectSameImages(*ReadImageFile(folder.File("clamped.exr")), *ReadImageFile(folder.File("limit.exr")));

    const HostResult style = RunHost(Render(folder.File("dots.exr"), folder.File("style.exr"), {"--set", "BlurStyle=-1", "--quiet"}));
    EXPECT_EQ(style.exitCode, 0);
    EXPECT_EQ(style.err, "pellumbra: warning: BlurStyle=-1 is below its lower limit 0; 0 is used\n");
}

// Setting the aperture notifies the tool, which sets the f-stop from it: in
// Advanced mode the f-stop decides the blur.
TEST_F(RenderTest, ApertureSetByTheUserMovesTheFStopOfTheRender)
{
    const std::vector<std::string> advanced = {"--set", "SettingsType=Advanced", "--set", "FocusPosition=200",
                                               "--set", "FilmbackWidth=10", "--threads", "1", "--quiet"};
    const std::vector<std::string> depths = {"--depth", folder.File("depth.exr")};
    WriteImageFile(*PaintedImage(kWidth, kHeight, [](int x, int y, float* pixel) { pixel[kZ] = 100.0f + 400.0f * DotDepth(x, y); }),
                   folder.File("depth.exr"));

    ASSERT_EQ(RunHost(Render(folder.File("dots.exr"), folder.File("aperture.exr"),
                             Joined(Joined(advanced, depths), {"--set", "ApertureDiameter=10"}))).exitCode, 0);
    ASSERT_EQ(RunHost(Render(folder.File("dots.exr"), folder.File("fstop.exr"),
                             Joined(Joined(advanced, depths), {"--set", "FStop=3.5"}))).exitCode, 0);
    ASSERT_EQ(RunHost(Render(folder.File("dots.exr"), folder.File("default.exr"), Joined(advanced, depths))).exitCode, 0);

    // 35 mm / 10 mm gives f/3.5.
    const auto aperture = ReadImageFile(folder.File("aperture.exr"));
    ExpectSameImages(*aperture, *ReadImageFile(folder.File("fstop.exr")));
    const auto byDefault = ReadImageFile(folder.File("default.exr"));
    EXPECT_NE(PixelOf(*aperture, kDotX + 1, kDotY)[kRed], PixelOf(*byDefault, kDotX + 1, kDotY)[kRed]);
}

TEST_F(RenderTest, SixteenBitPngRoundTripsThroughAnUnblurredRender)
{
    // Depth 0 everywhere is the focus: the render gives back its input.
    std::vector<float> samples;
    for (int i = 0; i < 8 * 4; ++i) {
        const float alpha = i % 3 == 0 ? 0.0f : (i % 3 == 1 ? 0.5f : 1.0f);
        samples.insert(samples.end(), {i * 2000.0f / 65535.0f, 1.0f - i * 1000.0f / 65535.0f, 12345.0f / 65535.0f, alpha});
    }
    WriteWithOiio(folder.File("in.png"), 8, 4, {"R", "G", "B", "A"}, OIIO::TypeDesc::UINT16, samples);

    const HostResult result = RunHost(Render(folder.File("in.png"), folder.File("out.png"), {}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const OIIO::ImageSpec spec = SpecOf(folder.File("out.png"));
    EXPECT_EQ(spec.format, OIIO::TypeDesc::UINT16);
    EXPECT_EQ(spec.nchannels, 4);
    EXPECT_EQ(Uint16SamplesOf(folder.File("out.png")), Uint16SamplesOf(folder.File("in.png")));
}

}  // namespace
