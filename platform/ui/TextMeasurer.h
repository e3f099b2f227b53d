#pragma once

#include "platform/engine/Vector2.h"

#include <string_view>

namespace Platform {

/// Measures text the way the renderer will draw it, without a window, so the UI model can size
/// labels to their preferred width. Sizes are in the units of the font size given: a string at
/// font size 64 canvas units measures in canvas units.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    /// Width of the widest line and height of all lines of UTF-8 `text` ('\n' breaks lines) at
    /// `fontSize`. An empty string is 0 wide and one line high. E.g. "LEVEL 3" at 64: about 250 × 75.
    virtual Vector2 Measure(std::string_view text, float fontSize, bool bold) const = 0;

    /// The measurer the UI uses; nullptr until the program installs one.
    static const TextMeasurer* Get();
    static void Set(const TextMeasurer* measurer);
};

}  // namespace Platform
