#pragma once

#include "sdk/HostID.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// Tags carry the type of their value in their top four bits.
enum class TagType { Integer = 0x1, Double = 0x2, Text = 0x3, Pointer = 0x6, Identifier = 0x8 };

inline TagType TypeOfTag(uint32_t tag) { return static_cast<TagType>(tag >> 28); }

// One (tag, value) pair. The value is stored in the form the tag's type asks
// for; a value of another C++ type is refused when the pair is built, so that
// for example an integer given for a double tag cannot be misread later.
class Tag {
public:
    Tag(uint32_t tag, long long value);
    Tag(uint32_t tag, double value);
    Tag(uint32_t tag, const char* value);
    Tag(uint32_t tag, const void* value);
    Tag(uint32_t tag, const HostID& value);

    uint32_t Id() const { return tag; }
    TagType Type() const { return TypeOfTag(tag); }

    long long Integer() const;
    double Double() const;
    const char* Text() const;
    const void* Pointer() const;
    HostID Identifier() const;

private:
    void Expect(TagType type) const;

    uint32_t tag;
    long long integer = 0;
    double real = 0.0;
    std::string text;
    const void* pointer = nullptr;
    HostID identifier;
};

// An ordered list of tag pairs. Built from the host's call form, the pairs
// followed by a closing 0:
//     TagList(0x20030000, 1.0, 0x38040000, "Disk", 0)
// The pairs keep the order in which they were given.
class TagList {
public:
    TagList() = default;

    template <class... Rest>
    TagList(uint32_t first, Rest&&... rest)
    {
        static_assert(sizeof...(Rest) % 2 == 0, "a tag list is (tag, value) pairs followed by 0");
        Append(first, std::forward<Rest>(rest)...);
    }

    const std::vector<Tag>& Pairs() const { return pairs; }
    size_t Size() const { return pairs.size(); }
    bool Empty() const { return pairs.empty(); }

    // The first pair with this tag, or null.
    const Tag* Find(uint32_t tag) const;

    void Add(const Tag& pair) { pairs.push_back(pair); }

private:
    void Append(uint32_t end);

    template <class Value, class... Rest>
    void Append(uint32_t tag, Value&& value, Rest&&... rest)
    {
        pairs.push_back(MakeTag(tag, std::forward<Value>(value)));
        Append(std::forward<Rest>(rest)...);
    }

    template <class Value>
    static Tag MakeTag(uint32_t tag, Value&& value)
    {
        using V = std::decay_t<Value>;
        if constexpr (std::is_same_v<V, HostID>) {
            return Tag(tag, value);
        } else if constexpr (std::is_same_v<V, bool>) {
            return Tag(tag, static_cast<long long>(value));
        } else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
            return Tag(tag, static_cast<long long>(value));
        } else if constexpr (std::is_floating_point_v<V>) {
            return Tag(tag, static_cast<double>(value));
        } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
            return Tag(tag, static_cast<const char*>(value));
        } else if constexpr (std::is_pointer_v<V> && std::is_function_v<std::remove_pointer_t<V>>) {
            return Tag(tag, reinterpret_cast<const void*>(value));
        } else if constexpr (std::is_pointer_v<V>) {
            return Tag(tag, static_cast<const void*>(value));
        } else {
            static_assert(std::is_pointer_v<V>, "a tag value is an integer, a double, a text, a pointer or a HostID");
        }
    }

    std::vector<Tag> pairs;
};
