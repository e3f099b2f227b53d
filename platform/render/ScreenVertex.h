#pragma once

#include "platform/engine/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Platform {

/// One corner of a triangle ready for the screen: pixels from the top-left corner of the drawing
/// surface (the rasteriser's convention, y down) and an 8-bit RGBA colour. Every three make a
/// triangle; lists of them are drawn in order, later ones covering earlier ones.
struct ScreenVertex {
    /// Pixels from the left edge.
    float x = 0.0f;
    /// Pixels from the top edge.
    float y = 0.0f;
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    /// Channel 0..1 to 0..255, rounded and clamped.
    static std::uint8_t ToByte(float channel) { return Platform::ToByte(channel); }
    static ScreenVertex At(float x, float y, Color c) {
        return {x, y, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    }
};

}  // namespace Platform
