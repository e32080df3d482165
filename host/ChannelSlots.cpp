#include "host/ChannelSlots.h"

#include <algorithm>
#include <cctype>

namespace {

// The name without its layer prefix ("depth.Z" gives "z"), in lower case.
std::string BaseName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    std::string base = dot == std::string::npos ? name : name.substr(dot + 1);
    for (char& c : base) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return base;
}

bool HasLayerPrefix(const std::string& name)
{
    return name.find('.') != std::string::npos;
}

// The channel called `base`: the first without a layer prefix, else the
// first with one.
int FindChannel(const std::vector<std::string>& names, const char* base)
{
    int prefixed = kNoChannel;
    for (size_t i = 0; i < names.size(); ++i) {
        if (BaseName(names[i]) != base) {
            continue;
        }
        if (!HasLayerPrefix(names[i])) {
            return static_cast<int>(i);
        }
        if (prefixed == kNoChannel) {
            prefixed = static_cast<int>(i);
        }
    }
    return prefixed;
}

// The grey channel that stands for red, green and blue in a file without
// them: Y, or the one channel of a single-channel file that no rule names.
int FindGreyChannel(const std::vector<std::string>& names, const ChannelSlots& slots)
{
    const int luminance = FindChannel(names, "y");
    if (luminance != kNoChannel) {
        return luminance;
    }
    const bool unnamedSingle = names.size() == 1 && slots[kAlpha] == kNoChannel && slots[kZ] == kNoChannel;
    return unnamedSingle ? 0 : kNoChannel;
}

// OpenImageIO's placeholder for a channel the file gives no name.
bool IsUnnamed(const std::string& name)
{
    const std::string prefix = "channel";
    if (name.empty()) {
        return true;
    }
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// TIFF stores no channel names: the Z that WriteImage puts after R, G, B and
// A comes back as an unnamed fifth channel.
int FindUnnamedFifthChannel(const std::vector<std::string>& names, const ChannelSlots& slots)
{
    const bool rgbaFirst = slots[kRed] == 0 && slots[kGreen] == 1 && slots[kBlue] == 2 && slots[kAlpha] == 3;
    return names.size() == 5 && rgbaFirst && IsUnnamed(names[4]) ? 4 : kNoChannel;
}

}  // namespace

ChannelSlots SlotsOfChannels(const std::vector<std::string>& names)
{
    ChannelSlots slots;
    slots[kRed] = FindChannel(names, "r");
    slots[kGreen] = FindChannel(names, "g");
    slots[kBlue] = FindChannel(names, "b");
    slots[kAlpha] = FindChannel(names, "a");
    slots[kZ] = FindChannel(names, "z");
    if (slots[kZ] == kNoChannel) {
        slots[kZ] = FindUnnamedFifthChannel(names, slots);
    }
    const bool hasColour = slots[kRed] != kNoChannel || slots[kGreen] != kNoChannel || slots[kBlue] != kNoChannel;
    if (!hasColour) {
        const int grey = FindGreyChannel(names, slots);
        slots[kRed] = grey;
        slots[kGreen] = grey;
        slots[kBlue] = grey;
    }
    return slots;
}
