#include "host/HostErrors.h"
#include "host/commands/CommandLine.h"
#include "host/plugins/PluginFolder.h"
#include "sdk/Registry.h"
#include "sdk/Resources.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>

namespace {

struct PictureSize {
    int width;
    int height;
};

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

uint32_t ReadLittleEndian(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// The size of a Windows bitmap held in memory, with or without its
// 14-byte file header ("BM"); nothing when the bytes are no bitmap. A
// negative height (a top-down bitmap) is given as its magnitude.
std::optional<PictureSize> BitmapSize(const unsigned char* data, size_t size)
{
    if (data == nullptr) {
        return std::nullopt;
    }
    const bool hasFileHeader = size >= 2 && data[0] == 'B' && data[1] == 'M';
    const size_t start = hasFileHeader ? kFileHeaderSize : 0;
    if (size < start + 4) {
        return std::nullopt;
    }
    const unsigned char* header = data + start;
    const uint32_t headerSize = ReadLittleEndian(header, 4);
    if (headerSize == kCoreHeaderSize && size >= start + kCoreHeaderSize) {
        return PictureSize{static_cast<int>(ReadLittleEndian(header + 4, 2)),
                           static_cast<int>(ReadLittleEndian(header + 6, 2))};
    }
    if (headerSize < kInfoHeaderSize || size < start + kInfoHeaderSize) {
        return std::nullopt;
    }
    const int32_t width = static_cast<int32_t>(ReadLittleEndian(header + 4, 4));
    const int32_t height = static_cast<int32_t>(ReadLittleEndian(header + 8, 4));
    if (width <= 0 || height == 0 || height == INT32_MIN) {
        return std::nullopt;
    }
    return PictureSize{width, std::abs(height)};
}

// A record's text, or "-" where it gives none.
std::string TextTag(const Registry& record, uint32_t tag)
{
    const std::string text = RecordText(record, tag);
    return text.empty() ? "-" : text;
}

// The picture the record names, found on the resource chain that the
// loaded modules have put their resources on.
std::string PictureText(const Registry& record)
{
    const Tag* pair = record.Tags().Find(kRegPicture);
    if (pair == nullptr) {
        pair = record.Tags().Find(kRegPictureLarge);
    }
    if (pair == nullptr || pair->Type() != TagType::Integer) {
        return "none";
    }
    const Resource* resource = FindResource(static_cast<int>(pair->Integer()));
    if (resource == nullptr) {
        return "resource " + std::to_string(pair->Integer()) + " not found";
    }
    const std::optional<PictureSize> size = BitmapSize(resource->data, resource->size);
    if (!size) {
        return "resource " + std::to_string(pair->Integer()) + " is no bitmap";
    }
    return std::to_string(size->width) + " x " + std::to_string(size->height);
}

// One tool as `pellumbra list` shows it: ID, name, package, short name,
// description, build text, picture size and module file.
void PrintToolEntry(const ToolEntry& tool, std::ostream& out)
{
    const Registry& record = *tool.record;
    out << record.Id().Text() << "\n"
        << "  Name:         " << TextTag(record, kRegName) << "\n"
        << "  Package:      " << TextTag(record, kRegPackage) << "\n"
        << "  Short name:   " << TextTag(record, kRegShortName) << "\n"
        << "  Description:  " << TextTag(record, kRegDescription) << "\n"
        << "  Build:        " << TextTag(record, kRegBuild) << "\n"
        << "  Picture:      " << PictureText(record) << "\n"
        << "  Module:       " << tool.modulePath << "\n";
}

}  // namespace

int RunList(const CommandLine& line)
{
    const PluginFolder plugins(PluginFolderPath(line.pluginFolder), std::cerr);
    std::ostringstream listing;
    if (plugins.Tools().empty()) {
        listing << "No tools in the plug-in folder " << plugins.Folder() << "\n";
    }
    for (size_t i = 0; i < plugins.Tools().size(); ++i) {
        listing << (i == 0 ? "" : "\n");
        PrintToolEntry(plugins.Tools()[i], listing);
    }
    WriteStandardOutput(listing.str());
    return kExitSuccess;
}
