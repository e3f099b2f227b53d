#pragma once

#include "platform/sdl/SdlFontFiles.h"
#include "platform/ui/TextMeasurer.h"

#include <memory>
#include <string>

namespace Platform {

class SdlFontCache;

/// Text measurement with SDL2_ttf and the game's fonts, the same fonts the renderer draws with.
/// Needs no window: it works in headless runs.
class SdlTextMeasurer : public TextMeasurer {
public:
    /// On failure (SDL2_ttf cannot start, a font file cannot be opened) returns nullptr and puts one
    /// line naming the cause into `error`.
    static std::unique_ptr<SdlTextMeasurer> Create(const SdlFontFiles& files, std::string& error);
    ~SdlTextMeasurer() override;

    Vector2 Measure(std::string_view text, float fontSize, bool bold) const override;

private:
    explicit SdlTextMeasurer(std::unique_ptr<SdlFontCache> fonts);

    std::unique_ptr<SdlFontCache> fonts;
    /// One line at a time, NUL-terminated for SDL2_ttf; kept to avoid allocating per call.
    mutable std::string line;
};

}  // namespace Platform
