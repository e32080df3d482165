#pragma once

#include "sdk/TagList.h"

#include <atomic>

// Attribute tags understood by Object::SetAttrs.
constexpr uint32_t kAttrShown = 0x10040008;

// Base of everything the host hands to a tool. Values (numbers, images, texts)
// are reference-counted: whoever receives one with a reference gives it back
// with Recycle.
class Object {
public:
    Object();
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Takes one more reference.
    void Use();
    // Gives one reference back; the last one destroys the object.
    void Recycle();
    int References() const { return references.load(); }

    // Applies attribute pairs; returns whether every tag was understood.
    virtual bool SetAttrs(const TagList& attributes);

    template <class... Rest>
    bool SetAttrs(uint32_t first, Rest&&... rest)
    {
        return SetAttrs(TagList(first, std::forward<Rest>(rest)...));
    }

    // How many reference-counted objects exist right now, process-wide.
    static long LiveCount();

private:
    std::atomic<int> references;
};

// A value of an input: a number, an image or a text.
class Parameter : public Object {};

class Number : public Parameter {
public:
    explicit Number(double value) : value(value) {}
    operator double() const { return value; }

private:
    double value;
};

class Text : public Parameter {
public:
    explicit Text(const char* value) : value(value) {}
    const char* Value() const { return value.c_str(); }

private:
    std::string value;
};

// A number that lives as long as the scope that made it; handed to a set-value
// call as a Number pointer, which takes its own reference.
class AutoNumber {
public:
    explicit AutoNumber(double value);
    ~AutoNumber();

    AutoNumber(const AutoNumber&) = delete;
    AutoNumber& operator=(const AutoNumber&) = delete;

    operator Number*() const { return number; }

private:
    Number* number;
};
