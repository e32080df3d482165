#include "HostProcess.h"
#include "TestImages.h"
#include "host/images/ImageFiles.h"
#include "host/images/PendingFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

namespace {

namespace fs = std::filesystem;

// What writing `path` throws, or "no error".
std::string WriteErrorOf(const std::function<void()>& write)
{
    try {
        write();
    } catch (const ImageFileError& error) {
        return error.what();
    }
    return "no error";
}

// Every entry under the folder, sorted, by its path inside the folder; a
// link shows where it points ("out.png -> target.png").
std::vector<std::string> TreeOf(const std::string& folder)
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink()) {
            name += " -> " + fs::read_symlink(entry.path()).string();
        }
        entries.push_back(name);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

mode_t ModeOf(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

void MakeFile(const std::string& path, mode_t mode)
{
    std::ofstream(path) << "old";
    chmod(path.c_str(), mode);
}

void MakeLink(const std::string& target, const std::string& link)
{
    fs::create_symlink(target, link);
}

// Four flat quadrants, red, green, blue and grey, on an image that every
// encoder takes (JPEG 2000 wants 32 pixels a side) and that spans several
// tiles of the encoders that write tiles (IFF: 64 x 64), the last ones cut.
constexpr int kWidth = 80;
constexpr int kHeight = 72;
constexpr float kQuadrantColours[4][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.5f}};

int QuadrantOf(int x, int y)
{
    return (x < kWidth / 2 ? 0 : 1) + (y < kHeight / 2 ? 0 : 2);
}

// Lossy encoders blur the quadrants' edges; their insides stay flat.
bool InsideAQuadrant(int x, int y)
{
    constexpr int kInset = 8;
    return std::abs(2 * x + 1 - kWidth) > 2 * kInset && std::abs(2 * y + 1 - kHeight) > 2 * kInset && x >= kInset
        && y >= kInset && x < kWidth - kInset && y < kHeight - kInset;
}

Recycled<Image> Quadrants()
{
    return PaintedImage(kWidth, kHeight, [](int x, int y, float* pixel) {
        const float* colour = kQuadrantColours[QuadrantOf(x, y)];
        pixel[kRed] = colour[0];
        pixel[kGreen] = colour[1];
        pixel[kBlue] = colour[2];
        pixel[kAlpha] = 1.0f;
    });
}

struct FormatCase {
    const char* extension;
    // How far a read-back colour may stray: half an 8-bit step (and a little)
    // for the lossless formats, more for the lossy ones away from the edges
    // of the quadrants.
    float tolerance;
};

void PrintTo(const FormatCase& format, std::ostream* out)
{
    *out << format.extension;
}

constexpr float kLossless = 0.002f;
constexpr float kLossy = 0.05f;

class OutputFormatTest : public ::testing::TestWithParam<FormatCase> {};

// Every format that can be written, whether its encoder writes to memory or
// to its own file, and whether it wants scanlines or tiles (IFF).
TEST_P(OutputFormatTest, AWrittenImageReadsBackWithItsColours)
{
    ScratchFolder folder;
    const std::string name = std::string("out.") + GetParam().extension;
    ASSERT_EQ(WriteErrorOf([&] { WriteImageFile(*Quadrants(), folder.File(name)); }), "no error");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{name});

    const auto back = ReadImageFile(folder.File(name));
    ASSERT_EQ(back->Width(), kWidth);
    ASSERT_EQ(back->Height(), kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!InsideAQuadrant(x, y)) {
                continue;
            }
            const float* colour = kQuadrantColours[QuadrantOf(x, y)];
            const float* pixel = PixelOf(*back, x, y);
            EXPECT_NEAR(pixel[kRed], colour[0], GetParam().tolerance) << x << "," << y;
            EXPECT_NEAR(pixel[kGreen], colour[1], GetParam().tolerance) << x << "," << y;
            EXPECT_NEAR(pixel[kBlue], colour[2], GetParam().tolerance) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, OutputFormatTest,
    ::testing::Values(FormatCase{"exr", kLossless}, FormatCase{"tif", kLossless}, FormatCase{"png", kLossless},
                      FormatCase{"jpg", kLossy}, FormatCase{"bmp", kLossless}, FormatCase{"dpx", kLossless},
                      FormatCase{"gif", kLossless}, FormatCase{"heic", kLossy},
                      FormatCase{"avif", kLossy}, FormatCase{"hdr", kLossless}, FormatCase{"iff", kLossless},
                      FormatCase{"jp2", kLossless}, FormatCase{"j2k", kLossless}, FormatCase{"ppm", kLossless},
                      FormatCase{"rla", kLossless}, FormatCase{"sgi", kLossless}, FormatCase{"tga", kLossless},
                      FormatCase{"webp", kLossy}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.extension); });

struct CompressionCase {
    const char* label;
    const char* input;  // the name of the input, with its format's extension
    const char* compression;  // of the input
    const char* output;
    const char* expected;  // of the output
};

void PrintTo(const CompressionCase& testCase, std::ostream* out)
{
    *out << testCase.label;
}

class OutputCompressionTest : public ::testing::TestWithParam<CompressionCase> {};

// An output of the input's format is compressed as the input was; one of
// another format gets the image library's default for its own ("zip" for
// both OpenEXR and TIFF).
TEST_P(OutputCompressionTest, AnOutputOfTheInputsFormatKeepsItsCompression)
{
    const CompressionCase& testCase = GetParam();
    ScratchFolder folder;
    OIIO::ImageSpec spec(kWidth, kHeight, 4, OIIO::TypeDesc::FLOAT);
    spec.channelnames = {"R", "G", "B", "A"};
    spec.attribute("compression", testCase.compression);
    const std::vector<float> samples(static_cast<size_t>(kWidth) * kHeight * 4, 0.5f);
    WriteSpecWithOiio(folder.File(testCase.input), spec, OIIO::TypeDesc::FLOAT, samples.data());
    ASSERT_EQ(SpecOf(folder.File(testCase.input)).get_string_attribute("compression"), testCase.compression);

    SourceFile source;
    const auto image = ReadImageFile(folder.File(testCase.input), source);
    PendingFile file(folder.File(testCase.output));
    WriteImage(*image, file, source);
    file.Commit();
    EXPECT_EQ(SpecOf(folder.File(testCase.output)).get_string_attribute("compression"), testCase.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Compressions, OutputCompressionTest,
    ::testing::Values(CompressionCase{"OpenExrPiz", "in.exr", "piz", "out.exr", "piz"},
                      CompressionCase{"OpenExrNone", "in.exr", "none", "out.exr", "none"},
                      CompressionCase{"TiffLzw", "in.tif", "lzw", "out.tif", "lzw"},
                      CompressionCase{"OpenExrToTiff", "in.exr", "piz", "out.tif", "zip"},
                      CompressionCase{"TiffToOpenExr", "in.tif", "lzw", "out.exr", "zip"}),
    [](const ::testing::TestParamInfo<CompressionCase>& info) { return std::string(info.param.label); });

// Images taller than the rows that the writer hands the encoder at once, in
// a format written from packed scanlines (TIFF) and in one written in tiles
// of 64 rows (IFF): every row reaches the file in its place.
class TallOutputTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TallOutputTest, EveryRowIsWrittenInItsPlace)
{
    constexpr int kTallWidth = 2048;
    constexpr int kTallHeight = 1100;
    ScratchFolder folder;
    const std::string path = folder.File(std::string("tall.") + GetParam());
    // Steps of 1/64, which 16-bit samples do not hold exactly but round alike.
    const auto shade = [](int x, int y) { return float((x + 3 * y) % 64) / 64.0f; };
    const auto image = PaintedImage(kTallWidth, kTallHeight, [&](int x, int y, float* pixel) {
        pixel[kRed] = shade(x, y);
        pixel[kGreen] = float(y % 2);
        pixel[kAlpha] = 1.0f;
    });
    ASSERT_EQ(WriteErrorOf([&] { WriteImageFile(*image, path); }), "no error");

    const auto back = ReadImageFile(path);
    ASSERT_EQ(back->Height(), kTallHeight);
    for (int y = 0; y < kTallHeight; ++y) {
        for (int x = 0; x < kTallWidth; ++x) {
            ASSERT_NEAR(PixelOf(*back, x, y)[kRed], shade(x, y), kLossless) << x << "," << y;
            ASSERT_EQ(PixelOf(*back, x, y)[kGreen], float(y % 2)) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TallOutputTest, ::testing::Values("tif", "iff"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// JPEG 2000's encoder cannot make an image under 32 pixels a side: it records
// why but reports success, with a broken file written.
TEST(OutputFormatErrorTest, AFailureThatTheEncoderOnlyRecordsFailsTheWrite)
{
    ScratchFolder folder;
    const std::string path = folder.File("small.jp2");
    EXPECT_EQ(WriteErrorOf([&] { WriteImageFile(*PaintedImage(16, 16, [](int, int, float*) {}), path); }),
              "cannot write " + path + ": Number of resolutions is too high in comparison to the size of tiles");
    EXPECT_TRUE(folder.Entries().empty());
}

constexpr const char* kOutputExtensions =
    "the output extensions are bmp, dpx, exr, gif, hdr, heic, iff, jp2, jpg, png, ppm, rla, sgi, tga, tif, webp";

// Outputs of the image library that are no image file (null, term), or that
// cannot hold the render (zfile: depth only; ico: at most 256 pixels a side,
// beyond which its encoder crashes; fits: no channel names, so colour comes
// back grey), are refused before any work.
TEST(OutputFormatErrorTest, FormatsThatKeepNoRenderAreRefused)
{
    ScratchFolder folder;
    for (const auto& [name, format] : {std::pair{"out.null", "null"}, {"out.nul", "null"},
                                       {"out.term", "term"}, {"out.zfile", "zfile"}, {"out.ico", "ico"},
                                       {"out.fits", "fits"}}) {
        const std::string path = folder.File(name);
        const std::string refusal =
            "cannot write " + path + ": \"" + format + "\" is not an output format; " + kOutputExtensions;
        EXPECT_EQ(WriteErrorOf([&] { CheckImageFileWritable(path); }), refusal);
        EXPECT_EQ(WriteErrorOf([&] { WriteImageFile(*Quadrants(), path); }), refusal);
    }
    EXPECT_TRUE(folder.Entries().empty());
}

// The umask, for the life of a scope.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old(umask(mask)) {}
    ~ScopedUmask() { umask(old); }

    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old;
};

struct ModeCase {
    const char* label;
    mode_t oldMode;  // 0: no old file
    mode_t mask;
    mode_t expected;
};

void PrintTo(const ModeCase& testCase, std::ostream* out)
{
    *out << testCase.label;
}

class OutputModeTest : public ::testing::TestWithParam<ModeCase> {};

// A file that is replaced keeps its permissions; a new one gets what the
// umask leaves of rw-rw-rw-, as any new file.
TEST_P(OutputModeTest, ReplacedFileKeepsItsModeAndNewFileFollowsTheUmask)
{
    ScratchFolder folder;
    const std::string path = folder.File("out.png");
    if (GetParam().oldMode != 0) {
        MakeFile(path, GetParam().oldMode);
    }
    const ScopedUmask mask(GetParam().mask);
    ASSERT_EQ(WriteErrorOf([&] { WriteImageFile(*Quadrants(), path); }), "no error");
    EXPECT_EQ(ModeOf(path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, OutputModeTest,
                         ::testing::Values(ModeCase{"OwnerOnly", 0600, 022, 0600},
                                           ModeCase{"GroupReadable", 0640, 077, 0640},
                                           ModeCase{"Executable", 0755, 077, 0755},
                                           ModeCase{"ReadOnly", 0444, 022, 0444},
                                           ModeCase{"NewFile", 0, 022, 0644},
                                           ModeCase{"NewFilePrivateUmask", 0, 077, 0600}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.label); });

// Only root can give a file to another user, so only root can keep a
// replaced file's owner when that is someone else.
TEST(OutputOwnerTest, ReplacedFileKeepsItsOwnerAndGroup)
{
    ScratchFolder folder;
    const std::string path = folder.File("out.png");
    MakeFile(path, 0644);
    constexpr uid_t kNobody = 65534;
    if (geteuid() == kNobody || chown(path.c_str(), kNobody, kNobody) != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    ASSERT_EQ(WriteErrorOf([&] { WriteImageFile(*Quadrants(), path); }), "no error");
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(status.st_gid, kNobody);
}

struct LinkCase {
    const char* label;
    // Makes the links and files in the folder (given with its final slash).
    std::function<void(const std::string& folder)> make;
    const char* output;  // in the folder
    std::vector<std::string> tree;  // the folder's tree after the write; ROOT/ is the folder
    const char* written;  // the file that holds the image
    mode_t mode;  // of the written file
};

void PrintTo(const LinkCase& testCase, std::ostream* out)
{
    *out << testCase.label;
}

class OutputLinkTest : public ::testing::TestWithParam<LinkCase> {};

// Writing to a symbolic link writes the file at the end of its links, as
// `cp` does: the links stay, relative ones are read from their own folder,
// and the replaced file keeps its mode.
TEST_P(OutputLinkTest, TheImageGoesToTheLinksTarget)
{
    ScratchFolder folder;
    const std::string root = folder.Path() + "/";
    GetParam().make(root);
    const ScopedUmask mask(022);
    ASSERT_EQ(WriteErrorOf([&] { WriteImageFile(*Quadrants(), root + GetParam().output); }), "no error");
    std::vector<std::string> tree = GetParam().tree;
    for (std::string& entry : tree) {
        const size_t at = entry.find("ROOT/");
        if (at != std::string::npos) {
            entry.replace(at, 5, root);
        }
    }
    EXPECT_EQ(TreeOf(folder.Path()), tree);
    EXPECT_EQ(ReadImageFile(root + GetParam().written)->Width(), kWidth);
    EXPECT_EQ(ModeOf(root + GetParam().written), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    Links, OutputLinkTest,
    ::testing::Values(
        LinkCase{"SameFolder",
                 [](const std::string& root) {
                     MakeFile(root + "target.png", 0640);
                     MakeLink("target.png", root + "out.png");
                 },
                 "out.png", {"out.png -> target.png", "target.png"}, "target.png", 0640},
        LinkCase{"ChainAcrossFolders",
                 [](const std::string& root) {
                     fs::create_directory(root + "a");
                     fs::create_directory(root + "b");
                     MakeFile(root + "b/final.png", 0600);
                     MakeLink("final.png", root + "b/middle.png");
                     MakeLink("../b/middle.png", root + "a/out.png");
                 },
                 "a/out.png", {"a", "a/out.png -> ../b/middle.png", "b", "b/final.png", "b/middle.png -> final.png"},
                 "b/final.png", 0600},
        LinkCase{"Absolute",
                 [](const std::string& root) {
                     fs::create_directory(root + "sub");
                     MakeFile(root + "sub/target.png", 0644);
                     MakeLink(root + "sub/target.png", root + "out.png");
                 },
                 "out.png", {"out.png -> ROOT/sub/target.png", "sub", "sub/target.png"}, "sub/target.png", 0644},
        LinkCase{"DanglingLinkCreatesItsTarget",
                 [](const std::string& root) {
                     fs::create_directory(root + "sub");
                     MakeLink("sub/new.png", root + "out.png");
                 },
                 "out.png", {"out.png -> sub/new.png", "sub", "sub/new.png"}, "sub/new.png", 0644}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.label); });

struct RefusedOutputCase {
    const char* label;
    // Makes the links, files and folders in the folder (given with its final slash).
    std::function<void(const std::string& root)> make;
    const char* output;  // in the folder
    std::string why;  // after "cannot write OUTPUT: "; ROOT/ is the folder
    const char* readOnlyFolder;  // the folder whose permissions the row relies on, if any
};

void PrintTo(const RefusedOutputCase& testCase, std::ostream* out)
{
    *out << testCase.label;
}

std::string Rooted(std::string text, const std::string& root)
{
    const size_t at = text.find("ROOT/");
    return at == std::string::npos ? text : text.replace(at, 5, root);
}

class RefusedOutputTest : public ::testing::TestWithParam<RefusedOutputCase> {};

// An output that cannot be written, or that would write no image file, is
// refused before anything is rendered: exit code 2, one line that says why,
// and nothing in the folder changed.
TEST_P(RefusedOutputTest, ExitsWithTwoBeforeTheRender)
{
    ScratchFolder folder;
    const std::string root = folder.Path() + "/";
    WriteImageFile(*Quadrants(), root + "in.exr");
    GetParam().make(root);
    // Root passes file permissions; the host then runs without that power.
    const bool permissionsBind = GetParam().readOnlyFolder != nullptr;
    if (permissionsBind && !CanRunHostAsAnyUser()) {
        GTEST_SKIP() << "root here cannot give up the power to pass file permissions";
    }
    const std::vector<std::string> before = TreeOf(folder.Path());
    const std::string output = root + GetParam().output;

    const std::vector<std::string> arguments = WithPlugins({"render", root + "in.exr", "-o", output});
    const HostResult result = permissionsBind ? RunHostAsAnyUser(arguments) : RunHost(arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "pellumbra: cannot write " + output + ": " + Rooted(GetParam().why, root) + "\n");
    EXPECT_EQ(TreeOf(folder.Path()), before);
}

void MakeFifo(const std::string& path)
{
    mkfifo(path.c_str(), 0644);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, RefusedOutputTest,
    ::testing::Values(
        RefusedOutputCase{"MissingFolder", [](const std::string&) {}, "none/out.exr", "No such file or directory", nullptr},
        RefusedOutputCase{"ParentIsAFile", [](const std::string& root) { MakeFile(root + "file", 0644); },
                          "file/out.exr", "Not a directory", nullptr},
        RefusedOutputCase{"FileOnThePath", [](const std::string& root) { MakeFile(root + "file", 0644); },
                          "file/sub/out.exr", "Not a directory", nullptr},
        RefusedOutputCase{"ReadOnlyFolder", [](const std::string& root) { fs::create_directory(root + "locked");
                                                                          chmod((root + "locked").c_str(), 0555); },
                          "locked/out.exr", "Permission denied", "locked"},
        RefusedOutputCase{"Folder", [](const std::string& root) { fs::create_directory(root + "sub"); },
                          "sub", "it is a folder", nullptr},
        RefusedOutputCase{"Fifo", [](const std::string& root) { MakeFifo(root + "pipe.exr"); },
                          "pipe.exr", "it is not a regular file", nullptr},
        RefusedOutputCase{"LinkToDevice", [](const std::string& root) { MakeLink("/dev/full", root + "out.exr"); },
                          "out.exr", "it links to /dev/full, which is not a regular file", nullptr},
        RefusedOutputCase{"LinkToFifo",
                          [](const std::string& root) {
                              MakeFifo(root + "pipe");
                              MakeLink("pipe", root + "out.exr");
                          },
                          "out.exr", "it links to ROOT/pipe, which is not a regular file", nullptr},
        RefusedOutputCase{"LinkToFolder",
                          [](const std::string& root) {
                              fs::create_directory(root + "sub");
                              MakeLink("sub", root + "out.exr");
                          },
                          "out.exr", "it links to ROOT/sub, which is a folder", nullptr},
        RefusedOutputCase{"LinkLoop",
                          [](const std::string& root) {
                              MakeLink("b.exr", root + "a.exr");
                              MakeLink("a.exr", root + "b.exr");
                          },
                          "a.exr", "Too many levels of symbolic links", nullptr},
        RefusedOutputCase{"DanglingLinkIntoAMissingFolder",
                          [](const std::string& root) { MakeLink("none/new.exr", root + "out.exr"); },
                          "out.exr", "it links to ROOT/none/new.exr: No such file or directory", nullptr},
        RefusedOutputCase{"NullFormat", [](const std::string&) {}, "out.null",
                          std::string("\"null\" is not an output format; ") + kOutputExtensions, nullptr},
        RefusedOutputCase{"TerminalFormat", [](const std::string&) {}, "out.term",
                          std::string("\"term\" is not an output format; ") + kOutputExtensions, nullptr}),
    [](const ::testing::TestParamInfo<RefusedOutputCase>& info) { return std::string(info.param.label); });

}  // namespace
