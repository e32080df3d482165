#include "host/ImageFileFailures.h"
#include "host/ImageFiles.h"
#include "host/PendingFile.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

using OIIO::ImageOutput;
using OIIO::ImageSpec;
using OIIO::TypeDesc;

// What a file format gets: which pixel slots, in which sample type, and
// whether values are clamped to the 0 to 1 that integer samples can hold.
struct FileLayout {
    std::vector<const char*> names;
    std::vector<int> slots;
    TypeDesc type;
    bool clampToUnit;
};

bool IsFloatFormat(const ImageOutput& output)
{
    const std::string name = output.format_name();
    return name == "openexr" || name == "tiff";
}

FileLayout LayoutFor(const ImageOutput& output)
{
    if (IsFloatFormat(output)) {
        return {{"R", "G", "B", "A", "Z"}, {kRed, kGreen, kBlue, kAlpha, kZ}, TypeDesc::FLOAT, false};
    }
    // Formats that cannot hold 16 bits (JPEG, for one) lower the type to
    // what they can when the file is opened.
    if (output.supports("alpha")) {
        return {{"R", "G", "B", "A"}, {kRed, kGreen, kBlue, kAlpha}, TypeDesc::UINT16, true};
    }
    return {{"R", "G", "B"}, {kRed, kGreen, kBlue}, TypeDesc::UINT16, true};
}

ImageSpec SpecFor(const Image& image, const FileLayout& layout, const ImageWindows& windows, const ImageOutput& output)
{
    const int channels = static_cast<int>(layout.slots.size());
    ImageSpec spec(image.Width(), image.Height(), channels, layout.type);
    spec.channelnames.assign(layout.names.begin(), layout.names.end());
    spec.alpha_channel = channels > 3 ? 3 : -1;
    spec.z_channel = channels > 4 ? 4 : -1;
    // Values are written as they are: without this, PNG and TIFF writers
    // would divide colour by alpha.
    spec.attribute("oiio:UnassociatedAlpha", 1);
    PutWindowsOnSpec(windows, output, spec);
    return spec;
}

// NaN becomes 0, like any value below the range.
float ClampToUnit(float value)
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

void PackRow(const Image& image, int y, const FileLayout& layout, std::vector<float>& row)
{
    const float* pixel = image.Row(y);
    float* sample = row.data();
    for (int x = 0; x < image.Width(); ++x) {
        for (int slot : layout.slots) {
            *sample++ = layout.clampToUnit ? ClampToUnit(pixel[slot]) : pixel[slot];
        }
        pixel += Image::kSlots;
    }
}

std::unique_ptr<ImageOutput> CreateOutput(const std::string& path)
{
    std::unique_ptr<ImageOutput> output = ImageOutput::create(path);
    if (!output) {
        OIIO::geterror();
        FailToWrite(path, "its extension names no image format that can be written");
    }
    return output;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// OpenImageIO's reason for a failed write; some writers (FITS) give none.
std::string WriteFailure(ImageOutput& output)
{
    const std::string why = FirstLine(output.geterror());
    return why.empty() ? "the image library gave no reason" : why;
}

// Writes every row through the open output and closes it.
void EncodeImage(const Image& image, ImageOutput& output, const FileLayout& layout, const std::string& path)
{
    std::vector<float> row(static_cast<size_t>(image.Width()) * layout.slots.size());
    for (int y = 0; y < image.Height(); ++y) {
        PackRow(image, y, layout, row);
        if (!output.write_scanline(output.spec().y + y, 0, TypeDesc::FLOAT, row.data())) {
            FailToWrite(path, WriteFailure(output));
        }
    }
    if (!output.close()) {
        FailToWrite(path, WriteFailure(output));
    }
}

// Encoders that write their own file may ignore a failed write: SGI, FITS
// and HEIF report success for a file that a full disk cut short. Such a file
// must read back whole before it may replace anything.
void CheckFileReadsBack(const Image& image, const std::string& written, const std::string& path)
{
    try {
        const Recycled<Image> back = ReadImageFile(written);
        if (back->Width() == image.Width() && back->Height() == image.Height()) {
            return;
        }
    } catch (const ImageFileError&) {
    }
    FailToWrite(path, "the written file does not read back whole (is the disk full?)");
}

}  // namespace

void CheckImageFileWritable(const std::string& path)
{
    struct stat status;
    if (path.empty() || path.back() == '/' || (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))) {
        FailToWrite(path, "it is a folder");
    }
    CreateOutput(path);
    if (access(FolderOf(path).c_str(), W_OK | X_OK) != 0) {
        FailToWrite(path, std::strerror(errno));
    }
}

// Where the format allows it the file is encoded in memory and then written
// by the pending file, whose writes are all checked: some encoders ignore a
// failed write (PNG leaves a cut file and reports success) or end the process
// (JPEG on a full disk). The few formats that cannot be encoded in memory
// write the temporary file themselves, which is then read back.
void WriteImage(const Image& image, PendingFile& file, const ImageWindows& windows)
{
    const std::string& path = file.FinalPath();
    // Made before the output, so that they outlive it: an output left open by
    // an error still writes into its proxy when it goes.
    std::vector<unsigned char> encoded;
    OIIO::Filesystem::IOVecOutput memory(encoded);
    std::unique_ptr<ImageOutput> output = CreateOutput(path);
    const FileLayout layout = LayoutFor(*output);
    const bool inMemory = output->supports("ioproxy") && output->set_ioproxy(&memory);
    // The temporary name keeps the extension, from which some encoders
    // (JPEG 2000) choose their variant, also when they write to memory.
    if (!output->open(file.TemporaryPath(), SpecFor(image, layout, windows, *output))) {
        FailToWrite(path, WriteFailure(*output));
    }
    EncodeImage(image, *output, layout, path);
    if (inMemory) {
        file.Write(encoded);
    } else {
        CheckFileReadsBack(image, file.TemporaryPath(), path);
    }
}

void WriteImageFile(const Image& image, const std::string& path)
{
    PendingFile file(path);
    WriteImage(image, file);
    file.Commit();
}
