#pragma once

#include "sdk/Image.h"
#include "sdk/Recycled.h"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

class PendingFile;

// A file that cannot be read or written. The message is one line that names
// the file and says why.
class ImageFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where an image file's pixels lie in the picture it describes. The data
// window holds the pixels, and is all that a host image receives; its origin
// may lie anywhere. The display window is the frame of the picture, which
// the data window may fill, overlap or lie within. An image that comes from
// no file has its data window at 0, 0 and no display window of its own.
struct ImageWindows {
    int dataX = 0;
    int dataY = 0;
    // A width of 0: the data window itself.
    int displayX = 0;
    int displayY = 0;
    int displayWidth = 0;
    int displayHeight = 0;
};

// What an output keeps of the file that its image was read from: the
// windows, and the compression where the output has the file's format. An
// image that comes from no file has neither format nor compression.
struct SourceFile {
    ImageWindows windows;
    // The image library's names: "openexr", "tiff", ...
    std::string format;
    // As the image library names it for the format ("zip", "piz", "lzw");
    // empty where the file names none.
    std::string compression;
};

// Reads an image file (any format OpenImageIO knows, chosen by its contents)
// into a new host image of the file's data window; `source` receives where
// that window lies, the file's display window, its format and its
// compression. Only a regular file (or a symbolic link to one) is read.
// Channels named R, G, B, A and Z, in any case and with or without a layer
// prefix ("depth.Z"), fill Red, Green, Blue, Alpha and Z; an unprefixed name
// wins over a prefixed one. A channel Y, or
// the one channel of an image whose channel has no such name, fills Red,
// Green and Blue when the file has none of them. In a file of five channels
// whose first four are R, G, B and A and whose fifth has no name (TIFF stores
// none), the fifth is Z. A missing alpha is 1 and a missing Z 0.
// Values are taken as stored: no colour conversion and no premultiplication.
// Each channel is read in its own type. Float and half samples and integers
// of 32 bits or more (OpenEXR's uint channels, 32-bit TIFF) keep their
// values, 1000 reading 1000; 8- and 16-bit integer samples (PNG, JPEG, most
// TIFF) are scaled so that their type's largest value is 1: unsigned ones
// become 0 to 1.
// Throws ImageFileError for a file that cannot be read whole, a damaged one
// that its reader still reads in part included. The file is read a band of
// rows at a time: one whose header claims far more pixels than it holds
// fails at its first missing band, before the rest of its claim costs
// memory or time.
Recycled<Image> ReadImageFile(const std::string& path, SourceFile& source);

// ReadImageFile for a caller that needs nothing of the file but its image.
Recycled<Image> ReadImageFile(const std::string& path);

// For each pixel slot (Blue, Green, Red, Alpha, Z, indexed by PixelSlot) the
// index of the file channel that fills it, or kNoChannel.
constexpr int kNoChannel = -1;
using ChannelSlots = std::array<int, Image::kSlots>;

// Matches a file's channel names to the pixel slots by the rules that
// ReadImageFile states.
ChannelSlots SlotsOfChannels(const std::vector<std::string>& names);

// The output formats, chosen by the extension of the output's name (or by
// the name itself, as "png" is). Only formats whose files keep the render and
// read back whole with their colours are written: OpenEXR, TIFF, JPEG, JPEG
// 2000, PNG, PNM, BMP, DPX, GIF, HEIF, Radiance HDR, IFF, RLA, SGI, Targa
// and WebP. The library's other outputs are refused: "null" and "term" write
// no file at all, "zfile" keeps depth only, "ico" at most 256 pixels a side
// (its encoder crashes beyond), and "fits" names no channels, so colour comes
// back grey and a one-row image in another shape; so is any format that a
// library plug-in adds. The message of a refused name lists the extensions
// that can be written (the first one the library knows for each of these
// formats).

// Throws ImageFileError unless `path`'s extension names an output format,
// the file that it would replace is a regular file or none yet (see
// OutputTarget), and that file's folder exists and files can be made in it,
// so that a render is not run for an output that cannot be kept.
void CheckImageFileWritable(const std::string& path);

// Writes the image into the pending file, in the format that the extension
// of its final name chooses. Float formats (OpenEXR, TIFF) get R, G, B, A and
// Z as 32-bit floats; the others get R, G, B and A (R, G and B where the
// format has no alpha), clamped to 0 to 1 and stored at 16 bits where the
// format allows, else 8. The image is the data window of `source`'s
// windows, which the file keeps as far as its format can hold them: a format
// without origins keeps its pixels at 0, 0 (as does one without negative
// origins for an origin left of or above 0), and one without display
// windows gets the data window as its display window. A file of `source`'s
// format is compressed as `source` was; any other gets the image library's
// default compression for its format. Throws ImageFileError naming the
// final name when the file cannot be written whole.
void WriteImage(const Image& image, PendingFile& file, const SourceFile& source = SourceFile());

// WriteImage through a pending file that is put in place once complete: a
// failed write leaves neither a partial file nor a changed old one.
void WriteImageFile(const Image& image, const std::string& path);
