#pragma once

#include <algorithm>
#include <cmath>

/// Small scalar helpers shared by the engine and the game.
namespace Platform::Mathf {

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
/// Interpolates from a to b with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Inverse of Lerp: where v lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
/// Wraps an angle in degrees into (-180, 180].
inline float WrapAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}
/// Interpolates angles in degrees the shortest way round.
inline float LerpAngle(float a, float b, float t) { return a + WrapAngle(b - a) * Clamp01(t); }

}  // namespace Platform::Mathf
