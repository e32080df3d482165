#include "host/Wording.h"
#include "host/images/ImageFileFailures.h"
#include "host/images/ImageFiles.h"
#include "host/images/PendingFile.h"
#include "host/images/RowBands.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using OIIO::ImageOutput;
using OIIO::ImageSpec;
using OIIO::TypeDesc;

// The output formats that ImageFiles.h names, by the image library's names.
constexpr const char* kOutputFormats[] = {"bmp",  "dpx",     "gif", "hdr", "heif", "iff",  "jpeg",  "jpeg2000",
                                          "openexr", "png", "pnm", "rla", "sgi", "targa", "tiff", "webp"};

bool IsOutputFormat(const std::string& name)
{
    return std::find(std::begin(kOutputFormats), std::end(kOutputFormats), name) != std::end(kOutputFormats);
}

// The library lists its formats as "openexr:exr,sxr,mxr;tiff:tif,tiff;...".
std::vector<std::string> OutputExtensions()
{
    std::vector<std::string> extensions;
    std::istringstream formats(OIIO::get_string_attribute("extension_list"));
    for (std::string format; std::getline(formats, format, ';');) {
        const size_t colon = format.find(':');
        if (colon != std::string::npos && IsOutputFormat(format.substr(0, colon))) {
            extensions.push_back(format.substr(colon + 1, format.find(',', colon) - colon - 1));
        }
    }
    std::sort(extensions.begin(), extensions.end());
    return extensions;
}

std::string OutputExtensionList()
{
    return "the output extensions are " + JoinedList(OutputExtensions());
}

// The image library's writer for an output name, of the format that its
// extension chooses (or that the name itself is); throws ImageFileError
// naming `path` for a name of any other format (see CheckImageFileWritable).
std::unique_ptr<OIIO::ImageOutput> CreateImageOutput(const std::string& path)
{
    std::unique_ptr<OIIO::ImageOutput> output = OIIO::ImageOutput::create(path);
    if (!output) {
        OIIO::geterror();
        FailToWrite(path, "its extension names no image format; " + OutputExtensionList());
    }
    if (!IsOutputFormat(output->format_name())) {
        FailToWrite(path, Quoted(output->format_name()) + " is not an output format; " + OutputExtensionList());
    }
    return output;
}

bool CanHoldOrigin(const ImageWindows& windows, const OIIO::ImageOutput& output)
{
    const bool negative = windows.dataX < 0 || windows.dataY < 0;
    return output.supports("origin") && (!negative || output.supports("negativeorigin"));
}

bool HasDisplayWindow(const ImageWindows& windows)
{
    return windows.displayWidth > 0 && windows.displayHeight > 0;
}

// Puts the windows on the header of a file of spec.width x spec.height
// pixels, as far as the output's format can hold them (see WriteImage).
// The writers of the formats that cannot refuse an origin (BMP), fail on it
// (FITS) or end the process (JPEG 2000).
void PutWindowsOnSpec(const ImageWindows& windows, const OIIO::ImageOutput& output, OIIO::ImageSpec& spec)
{
    if (CanHoldOrigin(windows, output)) {
        spec.x = windows.dataX;
        spec.y = windows.dataY;
    }
    if (HasDisplayWindow(windows) && output.supports("displaywindow")) {
        spec.full_x = windows.displayX;
        spec.full_y = windows.displayY;
        spec.full_width = windows.displayWidth;
        spec.full_height = windows.displayHeight;
    } else {
        spec.set_roi_full(spec.roi());
    }
}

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

// OpenEXR files list their channels by name, whatever order they are given
// in, so the slots go in the order the image stores them and its rows are
// written as they are. TIFF keeps its channels in the order given.
FileLayout LayoutFor(const ImageOutput& output)
{
    if (std::string(output.format_name()) == "openexr") {
        return {{"B", "G", "R", "A", "Z"}, {kBlue, kGreen, kRed, kAlpha, kZ}, TypeDesc::FLOAT, false};
    }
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

// Whether the file's pixels are the image's own, slot for slot.
bool TakesRowsAsStored(const FileLayout& layout)
{
    const std::vector<int> stored = {kBlue, kGreen, kRed, kAlpha, kZ};
    return layout.slots == stored && !layout.clampToUnit;
}

// The input's compression where the output has its format, else the image
// library's default for the format.
void PutCompressionOnSpec(const SourceFile& source, const ImageOutput& output, ImageSpec& spec)
{
    if (!source.compression.empty() && source.format == output.format_name()) {
        spec.attribute("compression", source.compression);
    }
}

ImageSpec SpecFor(const Image& image, const FileLayout& layout, const SourceFile& source, const ImageOutput& output)
{
    const int channels = static_cast<int>(layout.slots.size());
    ImageSpec spec(image.Width(), image.Height(), channels, layout.type);
    spec.channelnames.assign(layout.names.begin(), layout.names.end());
    spec.alpha_channel = channels > 3 ? 3 : -1;
    spec.z_channel = channels > 4 ? 4 : -1;
    // Values are written as they are: without this, PNG and TIFF writers
    // would divide colour by alpha.
    spec.attribute("oiio:UnassociatedAlpha", 1);
    PutWindowsOnSpec(source.windows, output, spec);
    PutCompressionOnSpec(source, output, spec);
    return spec;
}

// NaN becomes 0, like any value below the range.
float ClampToUnit(float value)
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// Packs rows `begin` to `end` of the image into `samples`, interleaved.
void PackRows(const Image& image, int begin, int end, const FileLayout& layout, std::vector<float>& samples)
{
    float* sample = samples.data();
    for (int y = begin; y < end; ++y) {
        const float* pixel = image.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            for (int slot : layout.slots) {
                *sample++ = layout.clampToUnit ? ClampToUnit(pixel[slot]) : pixel[slot];
            }
            pixel += Image::kSlots;
        }
    }
}

// OpenImageIO's reason for a failed write; some writers give none.
std::string WriteFailure(ImageOutput& output)
{
    const std::string why = FirstLine(output.geterror());
    return why.empty() ? "the image library gave no reason" : why;
}

// The rows given to the encoder at a time: one scanline, or one row of tiles
// for the encoders that write tiles only (IFF), which refuse scanlines
// without a word.
int RowsPerWrite(const ImageOutput& output)
{
    return std::max(output.spec().tile_height, 1);
}

// The most packed samples held at once, whatever the image's size: enough
// rows for the encoders that compress blocks of rows on several threads
// (OpenEXR, TIFF) to keep them all busy.
constexpr size_t kPackedBandBytes = size_t(16) << 20;

// Whole multiples of RowsPerWrite, as many as kPackedBandBytes holds.
int PackedBandRows(const Image& image, const ImageOutput& output, const FileLayout& layout)
{
    const size_t rowBytes = static_cast<size_t>(image.Width()) * layout.slots.size() * sizeof(float);
    return RowsPerBand(rowBytes, RowsPerWrite(output), image.Height(), kPackedBandBytes);
}

// Rows `begin` to `end` of the image, counted from the top of the file's
// pixels wherever they lie, from samples `pixelBytes` apart in rows
// `rowBytes` apart.
bool WriteRows(ImageOutput& output, int begin, int end, const float* samples, OIIO::stride_t pixelBytes,
               OIIO::stride_t rowBytes)
{
    const ImageSpec& spec = output.spec();
    if (spec.tile_width > 0) {
        return output.write_tiles(spec.x, spec.x + spec.width, spec.y + begin, spec.y + end, spec.z, spec.z + 1,
                                  TypeDesc::FLOAT, samples, pixelBytes, rowBytes);
    }
    return output.write_scanlines(spec.y + begin, spec.y + end, spec.z, TypeDesc::FLOAT, samples, pixelBytes, rowBytes);
}

// The whole image in one call, straight from its rows, so that the encoder
// may compress all of it on its threads.
void WriteStoredRows(const Image& image, ImageOutput& output, const std::string& path)
{
    const OIIO::stride_t pixelBytes = Image::kSlots * sizeof(float);
    const OIIO::stride_t rowBytes = pixelBytes * image.Width();
    if (image.Height() > 0 && !WriteRows(output, 0, image.Height(), image.Row(0), pixelBytes, rowBytes)) {
        FailToWrite(path, WriteFailure(output));
    }
}

void WritePackedRows(const Image& image, ImageOutput& output, const FileLayout& layout, const std::string& path)
{
    const int rows = PackedBandRows(image, output, layout);
    std::vector<float> samples(static_cast<size_t>(image.Width()) * static_cast<size_t>(rows) * layout.slots.size());
    for (int y = 0; y < image.Height(); y += rows) {
        const int end = std::min(y + rows, image.Height());
        PackRows(image, y, end, layout, samples);
        if (!WriteRows(output, y, end, samples.data(), OIIO::AutoStride, OIIO::AutoStride)) {
            FailToWrite(path, WriteFailure(output));
        }
    }
}

// Writes every row through the open output and closes it. Gives the error
// that the encoder recorded while it reported success, if any (none: empty):
// JPEG 2000 records that it cannot encode an image under 32 pixels a side,
// with a broken file written; TIFF that it did not add an Exif block, with a
// sound file written.
std::string EncodeImage(const Image& image, ImageOutput& output, const FileLayout& layout, const std::string& path)
{
    if (TakesRowsAsStored(layout)) {
        WriteStoredRows(image, output, path);
    } else {
        WritePackedRows(image, output, layout, path);
    }
    if (!output.close()) {
        FailToWrite(path, WriteFailure(output));
    }
    return FirstLine(output.geterror());
}

// What an encoder writes goes straight into the pending file. Every write
// reports success, so that no encoder acts on a failed one (JPEG's would end
// the process); the pending file keeps the failure for FinishWriting.
class PendingFileOutput : public OIIO::Filesystem::IOProxy {
public:
    explicit PendingFileOutput(PendingFile& file) : IOProxy(file.TemporaryPath(), Write), file(file) {}

    const char* proxytype() const override { return "pendingfile"; }

    size_t write(const void* data, size_t size) override
    {
        pwrite(data, size, m_pos);
        m_pos += static_cast<int64_t>(size);
        return size;
    }

    size_t pwrite(const void* data, size_t size, int64_t offset) override
    {
        file.WriteAt(data, size, static_cast<off_t>(offset));
        const uint64_t end = static_cast<uint64_t>(offset) + size;
        uint64_t known = written.load();
        while (end > known && !written.compare_exchange_weak(known, end)) {
        }
        return size;
    }

    size_t size() const override { return static_cast<size_t>(written.load()); }

private:
    PendingFile& file;
    // The end of the furthest write.
    std::atomic<uint64_t> written{0};
};

// Fails with `why` unless the written file reads back whole, at the image's
// size.
void CheckFileReadsBack(const Image& image, const std::string& written, const std::string& path, const std::string& why)
{
    try {
        const Recycled<Image> back = ReadImageFile(written);
        if (back->Width() == image.Width() && back->Height() == image.Height()) {
            return;
        }
    } catch (const ImageFileError&) {
    }
    FailToWrite(path, why);
}

}  // namespace

void CheckImageFileWritable(const std::string& path)
{
    const std::string target = OutputTarget(path);
    CreateImageOutput(path);
    CheckTargetFolder(path, target);
}

// Where the format allows it the encoder writes through the pending file,
// whose writes are all checked: some encoders ignore a failed write (PNG
// leaves a cut file and reports success) or end the process (JPEG on a full
// disk). The few formats that cannot write through it write the temporary
// file themselves, and may ignore a failed write too (SGI and HEIF report
// success for a file that a full disk cut short); an encoder that recorded
// an error while it reported success may have written a broken file. Such
// files must read back whole before they may replace anything.
void WriteImage(const Image& image, PendingFile& file, const SourceFile& source)
{
    const std::string& path = file.FinalPath();
    // Made before the output, so that it outlives it: an output left open by
    // an error still writes into its proxy when it goes.
    PendingFileOutput through(file);
    std::unique_ptr<ImageOutput> output = CreateImageOutput(path);
    const FileLayout layout = LayoutFor(*output);
    const bool proxied = output->supports("ioproxy") && output->set_ioproxy(&through);
    // The temporary name keeps the extension, from which some encoders
    // (JPEG 2000) choose their variant.
    if (!output->open(file.TemporaryPath(), SpecFor(image, layout, source, *output))) {
        FailToWrite(path, WriteFailure(*output));
    }
    const std::string recorded = EncodeImage(image, *output, layout, path);
    file.FinishWriting();
    if (!proxied || !recorded.empty()) {
        CheckFileReadsBack(image, file.TemporaryPath(), path,
                           recorded.empty() ? "the written file does not read back whole (is the disk full?)" : recorded);
    }
}

void WriteImageFile(const Image& image, const std::string& path)
{
    PendingFile file(path);
    WriteImage(image, file);
    file.Commit();
}
