#pragma once

#include "sdk/Image.h"

#include <array>
#include <string>
#include <vector>

// For each pixel slot (Blue, Green, Red, Alpha, Z, indexed by PixelSlot) the
// index of the file channel that fills it, or kNoChannel.
constexpr int kNoChannel = -1;
using ChannelSlots = std::array<int, Image::kSlots>;

// Matches a file's channel names to the pixel slots by the rules that
// ReadImageFile states.
ChannelSlots SlotsOfChannels(const std::vector<std::string>& names);
