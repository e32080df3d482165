#pragma once

#include "host/ImageWindows.h"
#include "sdk/Image.h"
#include "sdk/Recycled.h"

#include <stdexcept>
#include <string>

class PendingFile;

// A file that cannot be read or written. The message is one line that names
// the file and says why.
class ImageFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads an image file (any format OpenImageIO knows, chosen by its contents)
// into a new host image of the file's data window; `windows` receives where
// that window lies and the file's display window. Only a regular file (or a
// symbolic link to one) is read. Channels named R, G, B, A and Z, in any case
// and with or without a layer prefix ("depth.Z"), fill Red, Green, Blue,
// Alpha and Z; an unprefixed name wins over a prefixed one. A channel Y, or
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
Recycled<Image> ReadImageFile(const std::string& path, ImageWindows& windows);

// ReadImageFile for a caller that needs no windows.
Recycled<Image> ReadImageFile(const std::string& path);

// Throws ImageFileError unless `path`'s extension names an output format
// (see CreateImageOutput), the file that it would replace is a regular file
// or none yet (see OutputTarget), and that file's folder exists and files can
// be made in it, so that a render is not run for an output that cannot be
// kept.
void CheckImageFileWritable(const std::string& path);

// Writes the image into the pending file, in the format that the extension
// of its final name chooses. Float formats (OpenEXR, TIFF) get R, G, B, A and
// Z as 32-bit floats; the others get R, G, B and A (R, G and B where the
// format has no alpha), clamped to 0 to 1 and stored at 16 bits where the
// format allows, else 8. The image is the data window of `windows`, which
// the file keeps as far as its format can (PutWindowsOnSpec). Throws
// ImageFileError naming the final name when the file cannot be written whole.
void WriteImage(const Image& image, PendingFile& file, const ImageWindows& windows = ImageWindows());

// WriteImage through a pending file that is put in place once complete: a
// failed write leaves neither a partial file nor a changed old one.
void WriteImageFile(const Image& image, const std::string& path);
