/*
 * Draws a label as a row of textures, one for each codepoint. DrawLabel decodes the text twice:
 * the first pass sums the advances to place the line, the second copies the glyphs, which Find has
 * cached by then. Glyphs are rasterised in white and tinted when drawn, so one texture serves all
 * colours. Entries stay until the destructor, which has to run while the renderer still exists.
 */
#include "platform/sdl/SdlGlyphCache.h"

#include "platform/engine/Color.h"
#include "platform/sdl/SdlFontCache.h"
#include "platform/sdl/SdlTextAlignment.h"

#include <SDL_ttf.h>
#include <algorithm>

namespace Platform {

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at `i` and moves past it; a broken byte reads as U+FFFD.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[k])); };
    const std::uint32_t lead = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    // The high bits of the lead byte tell how many continuation bytes follow; the rest are the
    // codepoint's first bits.
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    // The last byte needed would lie past the end, as with E2 82 closing a text: 0 + 2 >= 2. The
    // remainder is consumed as one replacement.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        i = s.size();
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const std::uint32_t b = byte(i + static_cast<std::size_t>(k));
        // Stops on the offending byte without consuming it, so E2 41 reads as U+FFFD followed by
        // "A".
        if ((b & 0xC0) != 0x80) {
            i += static_cast<std::size_t>(k);
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 2, then 130, then 8364, which is
        // U+20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace

SdlGlyphCache::SdlGlyphCache(SDL_Renderer* r, SdlFontCache& f) : renderer(r), fonts(f) {}

SdlGlyphCache::~SdlGlyphCache() {
    for (auto& [key, glyph] : glyphs) {
        if (glyph.texture) SDL_DestroyTexture(glyph.texture);
    }
}

const SdlGlyphCache::Glyph& SdlGlyphCache::Find(int pixelSize, std::uint32_t codepoint) {
    // The size fills the upper 32 bits and the codepoint the lower, so no two pairs share a key.
    const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;

    // Stored even when the font or the glyph fails, so a missing glyph is not tried again on every
    // frame.
    Glyph glyph;
    ++rasterCount;
    if (TTF_Font* font = fonts.Get(pixelSize, false)) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        if (TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &glyph.advance) != 0) glyph.advance = 0;
        if (SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255})) {
            glyph.texture = SDL_CreateTextureFromSurface(renderer, surface);
            glyph.width = surface->w;
            glyph.height = surface->h;
            SDL_FreeSurface(surface);
            if (glyph.texture) SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // References into an unordered_map survive later insertions, so the result stays valid as the
    // cache grows.
    return glyphs.emplace(key, glyph).first->second;
}

void SdlGlyphCache::DrawLabel(const ImmediateOverlay::Rect& box, std::string_view text, int pixelSize, Color color,
                              TextAlignment alignment) {
    if (text.empty() || pixelSize <= 0) return;
    int width = 0;
    int height = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Glyph& g = Find(pixelSize, NextCodepoint(text, i));
        width += g.advance;
        height = std::max(height, g.height);
    }

    const TextCell cell = CellOf(alignment);
    // The spare width is shared out: a box of 200 with text of 80 and a share of 0.5 starts 60
    // pixels in. For text wider than the box the spare is negative, and any share above 0 starts
    // it left of the box.
    float x = static_cast<float>(box.x) + static_cast<float>(box.width - width) * cell.AcrossShare();
    const float y = static_cast<float>(box.y) + static_cast<float>(box.height - height) * cell.DownShare();

    for (std::size_t i = 0; i < text.size();) {
        const Glyph& g = Find(pixelSize, NextCodepoint(text, i));
        if (g.texture) {
            // Colour and alpha are state of the shared texture, left over from its last use, so
            // they are set before every copy.
            SDL_SetTextureColorMod(g.texture, ToByte(color.r), ToByte(color.g), ToByte(color.b));
            SDL_SetTextureAlphaMod(g.texture, ToByte(color.a));
            const SDL_FRect dst{x, y, static_cast<float>(g.width), static_cast<float>(g.height)};
            SDL_RenderCopyF(renderer, g.texture, nullptr, &dst);
        }
        // Moves on even without a texture, to match the width summed in the first pass.
        x += static_cast<float>(g.advance);
    }
}

}  // namespace Platform
