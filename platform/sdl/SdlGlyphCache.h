#pragma once

#include "platform/engine/Color.h"
#include "platform/ui/ImmediateOverlay.h"
#include "platform/ui/Text.h"

#include <SDL.h>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace Platform {

class SdlFontCache;

/// Draws immediate-overlay labels from single rasterised glyphs (an internal header of
/// platform/sdl). Overlay text such as the frame-time display changes every frame; composing it
/// from cached glyphs means a new string costs no rasterising and no allocation.
class SdlGlyphCache {
public:
    SdlGlyphCache(SDL_Renderer* renderer, SdlFontCache& fonts);
    SdlGlyphCache(const SdlGlyphCache&) = delete;
    SdlGlyphCache& operator=(const SdlGlyphCache&) = delete;
    ~SdlGlyphCache();

    /// Draws UTF-8 `text` on one line inside `box` (pixels, top-left origin) at `pixelSize`.
    void DrawLabel(const ImmediateOverlay::Rect& box, std::string_view text, int pixelSize, Color color,
                   TextAlignment alignment);
    /// Glyphs rasterised since creation.
    int GetRasterCount() const { return rasterCount; }

private:
    struct Glyph {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int advance = 0;
    };

    const Glyph& Find(int pixelSize, std::uint32_t codepoint);

    SDL_Renderer* renderer;
    SdlFontCache& fonts;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    int rasterCount = 0;
};

}  // namespace Platform
