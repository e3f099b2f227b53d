#pragma once

#include "platform/engine/Vector2.h"
#include "platform/ui/Text.h"

#include <string_view>

namespace Platform {

/// The size a text label wants for its text: the width and height the renderer will give it,
/// markup left out, one line per '\n'. Measured through TextMeasurer::Get(); with no measurer
/// installed (headless runs and tests without fonts) an estimate stands in: every character
/// EstimatedAdvance × font size wide (EstimatedBoldAdvance when bold), every line
/// EstimatedLineHeight × font size high.
class TextLayout {
public:
    /// Estimated width of one character, in font sizes. Close to the digits of the game's sans font.
    static constexpr float EstimatedAdvance = 0.6f;
    /// Estimated width of one bold character, in font sizes.
    static constexpr float EstimatedBoldAdvance = 0.65f;
    /// Estimated height of one line, in font sizes.
    static constexpr float EstimatedLineHeight = 1.2f;

    /// Width and height, in canvas units, that `label` needs for its current text.
    static Vector2 GetPreferredSize(const Text& label);
    /// The preferred width, canvas units. A label showing "1250" at font size 64 is about 150.
    static float GetPreferredWidth(const Text& label) { return GetPreferredSize(label).x; }
    /// The preferred height, canvas units: the lines stacked.
    static float GetPreferredHeight(const Text& label) { return GetPreferredSize(label).y; }
    /// The size `text` (markup allowed) would need at `fontSize`. Empty text is one empty line.
    static Vector2 Measure(std::string_view text, float fontSize, bool bold);
};

}  // namespace Platform
