/*
 * Limits image output to a fixed list of writer names. A writer is made from the path's extension
 * and refused unless its format is on the list. Each refusal names the allowed extensions, built
 * from the library's extension_list attribute.
 */
#include "host/OutputFormats.h"

#include "host/ImageFileFailures.h"
#include "host/Wording.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// By the image library's names.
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
            // Keeps only the first extension of each format. For "tiff:tif,tiff" the substring
            // runs from after the colon to the first comma, giving "tif". With no comma, find
            // gives npos and the rest of the entry is taken.
            extensions.push_back(format.substr(colon + 1, format.find(',', colon) - colon - 1));
        }
    }
    // The list is sorted by extension, not by format name.
    std::sort(extensions.begin(), extensions.end());
    return extensions;
}

std::string OutputExtensionList()
{
    return "the output extensions are " + JoinedList(OutputExtensions());
}

}  // namespace

std::unique_ptr<OIIO::ImageOutput> CreateImageOutput(const std::string& path)
{
    std::unique_ptr<OIIO::ImageOutput> output = OIIO::ImageOutput::create(path);
    if (!output) {
        // Retrieving the library's error text clears it, so it cannot show up in a later message.
        OIIO::geterror();
        FailToWrite(path, "its extension names no image format; " + OutputExtensionList());
    }
    // create can succeed for a format that is off the list, so its name is checked here.
    if (!IsOutputFormat(output->format_name())) {
        FailToWrite(path, Quoted(output->format_name()) + " is not an output format; " + OutputExtensionList());
    }
    return output;
}
