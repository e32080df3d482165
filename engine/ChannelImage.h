#pragma once

#include "engine/Color.h"

#include <map>
#include <string>

// A float image made of named channels, owning their storage:
//  - an RGBA channel holds width x height Colors, pixel (x, y) at
//    y * width + x;
//  - a float channel holds pitch x height floats, pixel (x, y) at
//    y * pitch + x, pitch being width rounded up to a multiple of 4. The
//    floats past the width in each row belong to no pixel.
// Every channel begins on a 16-byte boundary, so every Color and every float
// row does too. A channel whose storage could not be had stays listed with a
// null pointer; getting it throws. Not copyable.
//
// Sizes: a negative width or height counts as 0, as it does for the host's
// images. A channel of no elements (a width or height of 0) still gets
// storage: the allocator's block of size 0, a valid 16-byte aligned pointer
// that addresses no element, so that it is never taken for a failed
// allocation. Byte counts are computed in size_t with an overflow check; a
// count that does not fit is a failed allocation. A width above 2147483644,
// whose padded float row does not fit in an int, leaves pitch at 0 and gives
// no float channel storage.
class ChannelImage {
public:
    ChannelImage();
    ~ChannelImage();

    ChannelImage(const ChannelImage&) = delete;
    ChannelImage& operator=(const ChannelImage&) = delete;

    // Sets the size and gives every existing channel new storage, neither
    // kept nor cleared. Throws nothing: a failed allocation leaves that
    // channel without storage.
    void Resize(int width, int height);

    // Finds the channel, creating it (uncleared) when absent. Throws
    // std::runtime_error "Image: Failed to allocate memory for channel
    // <name>\n" when it has no storage.
    Color* GetRGBAChannel(const std::string& name);
    float* GetFloatChannel(const std::string& name);

    // Get, then set every element (the row padding of a float channel
    // included) to zero. A channel they create comes zeroed from the
    // allocator, whose large blocks are fresh pages: their memory is touched
    // only where the channel is used.
    void AddRGBAChannel(const std::string& name);
    void AddFloatChannel(const std::string& name);

    // Frees every channel and forgets them; the size stays.
    void Clear();

    // The bytes of every channel's storage: width x height Colors for an RGBA
    // channel, pitch x height floats for a float one.
    double StorageBytes() const;

    int pitch;
    int width;
    int height;
    std::map<std::string, Color*> rgbaChannels;
    std::map<std::string, float*> floatChannels;

private:
    enum class Contents { Uncleared, Zeroed };

    // New storage for one channel of the current size, or null.
    Color* AllocateRGBA(Contents contents) const;
    float* AllocateFloats(Contents contents) const;
};
