/*
 * Builds tagged values whose kind is fixed by the tag number. Each Tag constructor checks the
 * argument's kind against TypeOfTag and throws std::invalid_argument on a mismatch. Each accessor
 * throws std::logic_error when asked for a kind the tag does not hold. TagList::Find returns the
 * first pair with a given id. Append accepts only the 0 that closes a list.
 */
#include "sdk/TagList.h"

#include <cstdio>

namespace {

std::string TagName(uint32_t tag)
{
    char name[16];
    // "0x", eight hex digits and the terminator fit in 16 bytes; tag 255 becomes "0x000000ff".
    std::snprintf(name, sizeof name, "0x%08x", static_cast<unsigned>(tag));
    return name;
}

const char* KindName(TagType type)
{
    switch (type) {
    case TagType::Integer: return "an integer";
    case TagType::Double: return "a double";
    case TagType::Text: return "a text";
    case TagType::Pointer: return "a pointer";
    case TagType::Identifier: return "a HostID";
    }
    // Reached only for a TagType value outside the named enumerators.
    return "no known kind of value";
}

// Refuses a value of another kind than the tag's top four bits name.
void Admit(uint32_t tag, TagType given)
{
    if (TypeOfTag(tag) != given) {
        throw std::invalid_argument("tag " + TagName(tag) + " takes " + KindName(TypeOfTag(tag)));
    }
}

}  // namespace

Tag::Tag(uint32_t tag, long long value) : tag(tag), integer(value)
{
    Admit(tag, TagType::Integer);
}

Tag::Tag(uint32_t tag, double value) : tag(tag), real(value)
{
    Admit(tag, TagType::Double);
}

Tag::Tag(uint32_t tag, const char* value) : tag(tag)
{
    Admit(tag, TagType::Text);
    // The kind is checked first, so a wrong tag reports its kind rather than the null.
    if (!value) {
        throw std::invalid_argument("tag " + TagName(tag) + " takes a text, not null");
    }
    // Copied, so the caller's buffer need not outlive the tag.
    text = value;
}

Tag::Tag(uint32_t tag, const void* value) : tag(tag), pointer(value)
{
    Admit(tag, TagType::Pointer);
}

Tag::Tag(uint32_t tag, const HostID& value) : tag(tag), identifier(value)
{
    Admit(tag, TagType::Identifier);
}

void Tag::Expect(TagType type) const
{
    if (Type() != type) {
        throw std::logic_error("tag " + TagName(tag) + " does not hold " + KindName(type));
    }
}

long long Tag::Integer() const
{
    Expect(TagType::Integer);
    return integer;
}

double Tag::Double() const
{
    Expect(TagType::Double);
    return real;
}

const char* Tag::Text() const
{
    Expect(TagType::Text);
    // Points into the tag's own copy, so it stays valid as long as the tag does.
    return text.c_str();
}

const void* Tag::Pointer() const
{
    Expect(TagType::Pointer);
    return pointer;
}

HostID Tag::Identifier() const
{
    Expect(TagType::Identifier);
    return identifier;
}

const Tag* TagList::Find(uint32_t tag) const
{
    // With duplicate ids, the earliest pair wins.
    for (const Tag& pair : pairs) {
        if (pair.Id() == tag) {
            return &pair;
        }
    }
    return nullptr;
}

void TagList::Append(uint32_t end)
{
    // Only the closing 0 is accepted; any other value is refused and named in hex.
    if (end != 0) {
        throw std::invalid_argument("a tag list ends with 0, not " + TagName(end));
    }
}
