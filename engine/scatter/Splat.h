#pragma once

#include "engine/Color.h"

// One source pixel that takes part in the blur.
struct Splat {
    float x;          // pixel column
    float y;          // pixel row
    Color color;
    float distance;   // millimetres, at most DofEngine::maxDistance
    float weight;     // always 1
};
