/*
 * Measures text without drawing it: a cached font at a whole pixel size sizes each '\n'-separated
 * line, and the widest line and stacked height are scaled to the requested size.
 */
#include "platform/sdl/SdlTextMeasurer.h"

#include "platform/sdl/SdlFontCache.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform {

std::unique_ptr<SdlTextMeasurer> SdlTextMeasurer::Create(const SdlFontFiles& files, std::string& error) {
    std::unique_ptr<SdlFontCache> fonts = SdlFontCache::Create(files, error);
    if (!fonts) return nullptr;
    return std::unique_ptr<SdlTextMeasurer>(new SdlTextMeasurer(std::move(fonts)));
}

SdlTextMeasurer::SdlTextMeasurer(std::unique_ptr<SdlFontCache> f) : fonts(std::move(f)) {}

SdlTextMeasurer::~SdlTextMeasurer() = default;

Vector2 SdlTextMeasurer::Measure(std::string_view text, float fontSize, bool bold) const {
    // The negated test also turns away NaN, along with zero and negative sizes.
    if (!(fontSize > 0.0f) || !std::isfinite(fontSize)) return {};
    // Fonts open at whole pixel sizes; the result is scaled back so fractional sizes (scaled
    // canvases) still measure in proportion.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize)));
    // A size of 10.4 opens the font at 10 and scales by 1.04.
    const float scale = fontSize / static_cast<float>(pixelSize);
    TTF_Font* font = fonts->Get(pixelSize, bold);
    if (!font) return {};

    int widest = 0;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view part =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Empty lines count too: "a\n" is two lines high, and empty text is one line high with
        // zero width.
        ++lines;
        if (!part.empty()) {
            // SDL_ttf needs a null-terminated string, which a slice of the view is not.
            line.assign(part);
            int w = 0;
            int h = 0;
            if (TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // With font height 20 and line skip 24, three lines give 20 + 2 * 24 = 68.
    const int height = TTF_FontHeight(font) + (lines - 1) * TTF_FontLineSkip(font);
    return {static_cast<float>(widest) * scale, static_cast<float>(height) * scale};
}

}  // namespace Platform
