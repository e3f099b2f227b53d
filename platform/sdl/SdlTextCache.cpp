#include "platform/sdl/SdlTextCache.h"

#include "platform/engine/Log.h"
#include "platform/sdl/SdlFontCache.h"
#include "platform/sdl/SdlTextAlignment.h"
#include "platform/ui/RichText.h"

#include <SDL_ttf.h>

namespace Platform {

namespace {

// A label not drawn for this many frames (2 s at 60 fps) gives its texture back.
constexpr std::uint64_t kIdleFrames = 120;

int WrapAlignFor(TextAlignment alignment) {
    static constexpr int kByColumn[3] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER, TTF_WRAPPED_ALIGN_RIGHT};
    return kByColumn[CellOf(alignment).column];
}

}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* r, SdlFontCache& f) : renderer(r), fonts(f) {}

SdlTextCache::~SdlTextCache() {
    for (auto& [text, entry] : entries) {
        if (entry.raster.texture) SDL_DestroyTexture(entry.raster.texture);
    }
}

const SdlTextCache::Raster* SdlTextCache::Get(const Text& text, int pixelSize) {
    if (text.GetText().empty()) return nullptr;
    const int wrapAlign = WrapAlignFor(text.GetAlignment());
    Entry& entry = entries[&text];
    entry.lastUsedFrame = frame;
    // A label that failed to rasterise is not retried until it changes, so a bad label costs one
    // error line, not one per frame.
    const bool current = entry.pixelSize == pixelSize && entry.revision == text.GetRevision() &&
                         entry.bold == text.IsBold() && entry.wrapAlign == wrapAlign && entry.content == text.GetText();
    if (!current) Rasterise(text, pixelSize, wrapAlign, entry);
    return entry.raster.texture ? &entry.raster : nullptr;
}

bool SdlTextCache::Rasterise(const Text& text, int pixelSize, int wrapAlign, Entry& entry) {
    if (entry.raster.texture) SDL_DestroyTexture(entry.raster.texture);
    entry.raster = {};
    entry.revision = text.GetRevision();
    entry.pixelSize = pixelSize;
    entry.bold = text.IsBold();
    entry.wrapAlign = wrapAlign;
    entry.content = text.GetText();
    ++rasterCount;

    TTF_Font* font = fonts.Get(pixelSize, text.IsBold());
    if (!font) return false;
    // Markup (<b>, <color=...>, ...) is taken out, as the UI's text layout measures it; the label's
    // own weight and colour apply to the whole of it.
    const std::string visible = RichText::StripTags(entry.content);
    if (visible.empty()) return false;
    TTF_SetFontWrappedAlign(font, wrapAlign);
    // Wrap length 0 breaks lines at '\n' only.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, visible.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) {
        Log::Error("Cannot rasterise the label '" + entry.content + "': " + TTF_GetError());
        return false;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    const int width = surface->w;
    const int height = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        Log::Error("Cannot make a texture for the label '" + entry.content + "': " + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Scale tweens stretch the raster; smooth it rather than re-rasterise every frame of a tween.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    entry.raster = {texture, width, height};
    return true;
}

void SdlTextCache::EndFrame() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (frame - it->second.lastUsedFrame > kIdleFrames) {
            if (it->second.raster.texture) SDL_DestroyTexture(it->second.raster.texture);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    ++frame;
}

}  // namespace Platform
