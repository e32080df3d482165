/*
 * Returns a record tag's text when the tag exists and holds text, otherwise an empty string.
 */
#include "host/RecordTags.h"

#include "sdk/Registry.h"

std::string RecordText(const Registry& record, uint32_t tag)
{
    const Tag* pair = record.Tags().Find(tag);
    return pair != nullptr && pair->Type() == TagType::Text ? pair->Text() : "";
}
