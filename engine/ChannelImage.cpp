#include "engine/ChannelImage.h"

#include "sdk/Platform.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

constexpr size_t kChannelAlignment = 16;

// rows x rowElements elements of elementSize bytes, or false when the count
// does not fit in size_t.
bool ByteCount(size_t rowElements, size_t rows, size_t elementSize, size_t* bytes)
{
    if (rows != 0 && rowElements > SIZE_MAX / rows) {
        return false;
    }
    const size_t elements = rowElements * rows;
    if (elementSize != 0 && elements > SIZE_MAX / elementSize) {
        return false;
    }
    *bytes = elements * elementSize;
    return true;
}

void* AllocateBlock(size_t rowElements, size_t rows, size_t elementSize, bool zeroed)
{
    size_t bytes = 0;
    if (!ByteCount(rowElements, rows, elementSize, &bytes)) {
        return nullptr;
    }
    return zeroed ? AlignedCalloc(bytes, kChannelAlignment) : AlignedMalloc(bytes, kChannelAlignment);
}

// The width rounded up to a multiple of 4, in 64 bits so that it cannot
// overflow for any int width.
long long PaddedRowLength(int width)
{
    return (static_cast<long long>(width) + 3) / 4 * 4;
}

[[noreturn]] void ThrowNoStorage(const std::string& name)
{
    throw std::runtime_error("Image: Failed to allocate memory for channel " + name + "\n");
}

template <class Element>
void FreeStorage(const std::map<std::string, Element*>& channels)
{
    for (const auto& channel : channels) {
        if (channel.second) {
            AlignedFree(channel.second);
        }
    }
}

// Creates the channel `name` with zeroed storage and returns true, or returns
// false when it exists already. Zeroed by the allocator, the storage of a
// large channel is only touched where it is used.
template <class Element, class Allocate>
bool CreateZeroed(std::map<std::string, Element*>& channels, const std::string& name, Allocate allocateZeroed)
{
    if (channels.find(name) != channels.end()) {
        return false;
    }
    channels.emplace(name, allocateZeroed());
    return true;
}

// Frees each channel's storage, then gives it new storage, or null when that
// fails; the others are still served.
template <class Element, class Allocate>
void ReplaceStorage(std::map<std::string, Element*>& channels, Allocate allocate)
{
    for (auto& channel : channels) {
        if (channel.second) {
            AlignedFree(channel.second);
        }
        channel.second = allocate();
    }
}

}  // namespace

ChannelImage::ChannelImage() : pitch(0), width(0), height(0) {}

ChannelImage::~ChannelImage()
{
    Clear();
}

void ChannelImage::Resize(int newWidth, int newHeight)
{
    const long long paddedRow = PaddedRowLength(std::max(newWidth, 0));
    pitch = paddedRow > INT_MAX ? 0 : static_cast<int>(paddedRow);
    height = std::max(newHeight, 0);
    width = std::max(newWidth, 0);
    ReplaceStorage(rgbaChannels, [this] { return AllocateRGBA(Contents::Uncleared); });
    ReplaceStorage(floatChannels, [this] { return AllocateFloats(Contents::Uncleared); });
}

Color* ChannelImage::GetRGBAChannel(const std::string& name)
{
    // find() first: workers fetch existing channels concurrently, and only a
    // look-up leaves the map untouched.
    auto channel = rgbaChannels.find(name);
    if (channel == rgbaChannels.end()) {
        channel = rgbaChannels.emplace(name, nullptr).first;
        channel->second = AllocateRGBA(Contents::Uncleared);
    }
    if (!channel->second) {
        ThrowNoStorage(name);
    }
    return channel->second;
}

float* ChannelImage::GetFloatChannel(const std::string& name)
{
    auto channel = floatChannels.find(name);
    if (channel == floatChannels.end()) {
        channel = floatChannels.emplace(name, nullptr).first;
        channel->second = AllocateFloats(Contents::Uncleared);
    }
    if (!channel->second) {
        ThrowNoStorage(name);
    }
    return channel->second;
}

void ChannelImage::AddRGBAChannel(const std::string& name)
{
    const bool created = CreateZeroed(rgbaChannels, name, [this] { return AllocateRGBA(Contents::Zeroed); });
    Color* channel = GetRGBAChannel(name);
    if (!created) {
        std::uninitialized_fill_n(channel, static_cast<size_t>(width) * static_cast<size_t>(height), Color());
    }
}

void ChannelImage::AddFloatChannel(const std::string& name)
{
    const bool created = CreateZeroed(floatChannels, name, [this] { return AllocateFloats(Contents::Zeroed); });
    float* channel = GetFloatChannel(name);
    if (!created) {
        std::fill_n(channel, static_cast<size_t>(pitch) * static_cast<size_t>(height), 0.0f);
    }
}

void ChannelImage::Clear()
{
    FreeStorage(rgbaChannels);
    FreeStorage(floatChannels);
    rgbaChannels.clear();
    floatChannels.clear();
}

Color* ChannelImage::AllocateRGBA(Contents contents) const
{
    return static_cast<Color*>(
        AllocateBlock(static_cast<size_t>(width), static_cast<size_t>(height), sizeof(Color), contents == Contents::Zeroed));
}

float* ChannelImage::AllocateFloats(Contents contents) const
{
    if (PaddedRowLength(width) > INT_MAX) {
        return nullptr;
    }
    return static_cast<float*>(
        AllocateBlock(static_cast<size_t>(pitch), static_cast<size_t>(height), sizeof(float), contents == Contents::Zeroed));
}

double ChannelImage::StorageBytes() const
{
    const double rgba = static_cast<double>(width) * height * sizeof(Color);
    const double floats = static_cast<double>(pitch) * height * sizeof(float);
    return rgba * static_cast<double>(rgbaChannels.size()) + floats * static_cast<double>(floatChannels.size());
}
