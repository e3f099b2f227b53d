#pragma once

#include "platform/engine/Vector2.h"

#include <string_view>

namespace Platform {

/// Measures text as the renderer will draw it, without needing a window. The SDL2_ttf
/// implementation lives in platform/sdl; the UI model only sees this interface.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    /// Width and height of one line of `text` at `fontSize` pixels, in the same pixels.
    virtual Vector2 Measure(std::string_view text, float fontSize, bool bold) const = 0;

    /// The measurer the UI uses; nullptr until the program installs one.
    static const TextMeasurer* Get();
    static void Set(const TextMeasurer* measurer);
};

}  // namespace Platform
