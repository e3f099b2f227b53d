/*
 * Sizes a label from its visible text, asking the registered measurer when there is one and
 * otherwise estimating from character count, font size and weight.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/RichText.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <string>

namespace Platform {

namespace {

/// UTF-8 code points: every byte that does not continue a sequence starts one.
int CountCodePoints(std::string_view text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

Vector2 TextLayout::GetPreferredSize(const Text& label) {
    return Measure(label.GetText(), label.GetFontSize(), label.IsBold());
}

Vector2 TextLayout::Measure(std::string_view text, float fontSize, bool bold) {
    // Tags go first, so a size tag inside the text does not change the result.
    const std::string visible = RichText::StripTags(text);
    if (const TextMeasurer* measurer = TextMeasurer::Get()) return measurer->Measure(visible, fontSize, bold);
    const float advance = (bold ? EstimatedBoldAdvance : EstimatedAdvance) * fontSize;
    const std::string_view all(visible);
    Vector2 size;
    std::size_t start = 0;
    // Runs at least once, so empty text is still one line high, and a trailing newline adds a
    // line. Lines of 2 and 3 characters give 3 advances by 2 line heights.
    while (true) {
        const std::size_t end = all.find('\n', start);
        const std::string_view line = all.substr(start, end == std::string_view::npos ? end : end - start);
        size.x = std::max(size.x, static_cast<float>(CountCodePoints(line)) * advance);
        size.y += EstimatedLineHeight * fontSize;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return size;
}

}  // namespace Platform
