#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Platform {

/// An RGBA colour, each channel a float from 0 to 1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Compares the floats exactly: a channel computed as 0.1f + 0.2f may differ from a literal
    // 0.3f by rounding.
    constexpr bool operator==(const Color&) const = default;

    /// Interpolates every channel, t unclamped.
    static constexpr Color Lerp(Color x, Color y, float t) { return x + (y - x) * t; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// A channel from 0..1 as a byte 0..255, rounded to the nearest and clamped; not a number is 0.
inline std::uint8_t ToByte(float channel) {
    if (!(channel > 0.0f)) return 0;
    return static_cast<std::uint8_t>(std::lround(std::min(channel, 1.0f) * 255.0f));
}

}  // namespace Platform
