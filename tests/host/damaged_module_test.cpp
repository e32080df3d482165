/*
 * Checks that the host skips a damaged or foreign plug-in module with a one-line warning naming
 * it. Each case copies the built Pellumbra.so, either cut to some length or with one field of its
 * ELF file header changed, puts the copy alone in a scratch plug-in folder, and runs list and
 * render against it. list must still succeed and report a folder without tools; render must fail
 * with exit code 2, report the missing tool after the warning, and leave no output file.
 */
#include "HostProcess.h"
#include "TestImages.h"
#include "host/images/ImageFiles.h"

#include <gtest/gtest.h>

#include <link.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using FileHeader = ElfW(Ehdr);
using SegmentHeader = ElfW(Phdr);

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string& BuiltModule()
{
    // Read once per test process and shared by every case; each case works on its own copy.
    static const std::string bytes = FileBytes(PELLUMBRA_PLUGIN_DIR "/Pellumbra.so");
    return bytes;
}

FileHeader HeaderOf(const std::string& module)
{
    FileHeader header;
    // Needs the module to be at least as long as a file header; the whole built module is.
    std::memcpy(&header, module.data(), sizeof header);
    return header;
}

// The loadable segment that lies last in the file: the module's data, which
// the loader writes to as it binds the module.
SegmentHeader LastLoadableSegment(const std::string& module)
{
    const FileHeader header = HeaderOf(module);
    // Starts zeroed, so the first PT_LOAD segment always replaces it and a later one with an equal
    // or larger offset wins; with no loadable segment the result stays zeroed.
    SegmentHeader last = {};
    for (int i = 0; i < header.e_phnum; ++i) {
        SegmentHeader segment;
        // Entries are stepped by the size of the struct, not by e_phentsize.
        std::memcpy(&segment, module.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD && segment.p_offset >= last.p_offset) {
            last = segment;
        }
    }
    return last;
}

// What list and render show for a plug-in folder whose only module is
// skipped: the warning naming it, then the folder without tools.
void ExpectSkippedModule(const std::string& module, const std::string& why)
{
    ScratchFolder plugins;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the host runs.
    std::ofstream(plugins.File("Pellumbra.so"), std::ios::binary) << module;
    const std::string warning = "pellumbra: skipping plug-in Pellumbra.so: " + why;

    const HostResult list = RunHost({"list", "--plugins", plugins.Path()});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // rfind from 0 tests that the output starts with the warning; `why` may be only the start of
    // the reason, as with a cut module whose message goes on after the byte count.
    EXPECT_EQ(list.err.rfind(warning, 0), 0u) << list.err;
    // The warning must be the only line.
    EXPECT_EQ(std::count(list.err.begin(), list.err.end(), '\n'), 1) << list.err;
    EXPECT_EQ(list.out, "No tools in the plug-in folder " + plugins.Path() + "\n");

    ScratchFolder files;
    WriteImageFile(*PaintedImage(4, 4, [](int, int, float*) {}), files.File("in.exr"));
    const HostResult render = RunHost({"render", files.File("in.exr"), "-o", files.File("out.exr"), "--plugins", plugins.Path()});
    EXPECT_EQ(render.exitCode, 2) << render.err;
    EXPECT_EQ(render.err.rfind(warning, 0), 0u) << render.err;
    const std::string noTool =
        "pellumbra: no tool \"morvanegroup.Pellumbra\" in the plug-in folder " + plugins.Path() + "; it holds no tool\n";
    // Everything after the warning's line must be exactly the no-tool message.
    EXPECT_EQ(render.err.substr(render.err.find('\n') + 1), noTool) << render.err;
    EXPECT_EQ(files.Entries(), std::vector<std::string>{"in.exr"});
}

// A module copy that an interrupted install cut at `length` bytes. The
// loader maps segments past the file's end, and touching them raised SIGBUS.
struct Cut {
    const char* label;
    std::function<size_t(const std::string& module)> length;
};

void PrintTo(const Cut& cut, std::ostream* out)
{
    *out << cut.label;
}

class CutModuleTest : public ::testing::TestWithParam<Cut> {};

TEST_P(CutModuleTest, IsSkippedWithAWarningNamingIt)
{
    const size_t length = GetParam().length(BuiltModule());
    // A cut at or past the full length would leave the module whole and test nothing.
    ASSERT_LT(length, BuiltModule().size());
    // Below SELFMAG bytes not even the ELF magic is present: an empty file gets "it is no ELF
    // file", while half of a 64-byte header, 32 bytes, gets the cut-short message with its length.
    const std::string why = length < SELFMAG ? "it is no ELF file"
                                             : "it is cut short: the file has " + std::to_string(length) + " bytes, ";
    ExpectSkippedModule(BuiltModule().substr(0, length), why);
}

INSTANTIATE_TEST_SUITE_P(
    InstallsCutShort, CutModuleTest,
    ::testing::Values(
        Cut{"Empty", [](const std::string&) { return size_t{0}; }},
        Cut{"InsideTheFileHeader", [](const std::string&) { return sizeof(FileHeader) / 2; }},
        Cut{"JustAfterTheFileHeader", [](const std::string&) { return sizeof(FileHeader); }},
        Cut{"InsideTheProgramHeaderTable",
            [](const std::string& module) { return HeaderOf(module).e_phoff + sizeof(SegmentHeader) + 3; }},
        Cut{"At20kB", [](const std::string&) { return size_t{20480}; }},
        Cut{"JustInsideTheLastLoadableSegment",
            [](const std::string& module) { return LastLoadableSegment(module).p_offset + 16; }},
        Cut{"OneByteShortOfTheLastLoadableSegment",
            [](const std::string& module) {
                // The segment's file image ends at p_offset + p_filesz, so this drops just its
                // last byte.
                const SegmentHeader last = LastLoadableSegment(module);
                return last.p_offset + last.p_filesz - 1;
            }}),
    [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.label); });

// A whole module whose file header is changed in one field.
struct HeaderChange {
    const char* label;
    // Applied to a copy of the built module's header.
    std::function<void(FileHeader& header)> change;
    // The expected reason, which ends the warning line.
    std::string why;
};

void PrintTo(const HeaderChange& change, std::ostream* out)
{
    *out << change.label;
}

class ForeignModuleTest : public ::testing::TestWithParam<HeaderChange> {};

TEST_P(ForeignModuleTest, IsSkippedWithAWarningNamingIt)
{
    // Only the header copy is changed, then written over the first bytes of a full copy of the
    // module, so every other byte stays as built.
    FileHeader header = HeaderOf(BuiltModule());
    GetParam().change(header);
    std::string module = BuiltModule();
    std::memcpy(&module[0], &header, sizeof header);
    ExpectSkippedModule(module, GetParam().why);
}

// OtherClass, OtherByteOrder and OtherMachine each switch to a value the built module does not
// have: OtherMachine picks S390 for a RISC-V build and RISC-V otherwise. Moving e_phoff to the
// file's length starts the program header table just past the end, which is reported as cut short.
INSTANTIATE_TEST_SUITE_P(
    Headers, ForeignModuleTest,
    ::testing::Values(
        HeaderChange{"NoElfMagic", [](FileHeader& header) { header.e_ident[EI_MAG1] = 'X'; }, "it is no ELF file\n"},
        HeaderChange{"OtherClass",
                     [](FileHeader& header) { header.e_ident[EI_CLASS] = header.e_ident[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64; },
                     "it is built for another kind of machine\n"},
        HeaderChange{"OtherByteOrder",
                     [](FileHeader& header) { header.e_ident[EI_DATA] = header.e_ident[EI_DATA] == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB; },
                     "it is built for another kind of machine\n"},
        HeaderChange{"OtherMachine",
                     [](FileHeader& header) { header.e_machine = header.e_machine == EM_RISCV ? EM_S390 : EM_RISCV; },
                     "it is built for another kind of machine\n"},
        HeaderChange{"Executable", [](FileHeader& header) { header.e_type = ET_EXEC; }, "it is no shared object\n"},
        HeaderChange{"OtherProgramHeaderSize", [](FileHeader& header) { header.e_phentsize += 8; },
                     "its program header table is damaged\n"},
        HeaderChange{"ProgramHeaderTableBeyondTheEnd", [](FileHeader& header) { header.e_phoff = BuiltModule().size(); },
                     "it is cut short: "}),
    [](const ::testing::TestParamInfo<HeaderChange>& info) { return std::string(info.param.label); });

}  // namespace
