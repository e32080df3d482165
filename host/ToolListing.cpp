/*
 * Prints one tool entry from its registration record, one labelled line per field. Text fields
 * show "-" when absent. The picture line reports the bitmap size of the resource that the record's
 * picture tag names, or the reason none could be given.
 */
#include "host/ToolListing.h"

#include "host/BitmapSize.h"
#include "host/PluginFolder.h"
#include "host/RecordTags.h"
#include "sdk/Registry.h"
#include "sdk/Resources.h"

#include <ostream>

namespace {

// A record's text, or "-" where it gives none.
std::string TextTag(const Registry& record, uint32_t tag)
{
    const std::string text = RecordText(record, tag);
    // A tag that is absent, not text, or empty text all print as "-".
    return text.empty() ? "-" : text;
}

// The picture the record names, found on the resource chain that the
// loaded modules have put their resources on.
std::string PictureText(const Registry& record)
{
    // The regular picture tag is preferred, and the large one is used only when the regular one is
    // absent.
    const Tag* pair = record.Tags().Find(kRegPicture);
    if (pair == nullptr) {
        pair = record.Tags().Find(kRegPictureLarge);
    }
    // A tag of a non-integer type counts as no picture at all, just like a missing one.
    if (pair == nullptr || pair->Type() != TagType::Integer) {
        return "none";
    }
    // The tag's integer is taken as a resource ID on the chain.
    const Resource* resource = FindResource(static_cast<int>(pair->Integer()));
    if (resource == nullptr) {
        return "resource " + std::to_string(pair->Integer()) + " not found";
    }
    // An empty result means the resource data could not be read as a bitmap.
    const std::optional<PictureSize> size = BitmapSize(resource->data, resource->size);
    if (!size) {
        return "resource " + std::to_string(pair->Integer()) + " is no bitmap";
    }
    // For example, a width of 640 and a height of 480 print as "640 x 480".
    return std::to_string(size->width) + " x " + std::to_string(size->height);
}

}  // namespace

void PrintToolEntry(const ToolEntry& tool, std::ostream& out)
{
    // The entry's record is dereferenced without a check, so every listed entry must carry one.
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
