#pragma once

#include "platform/ui/Text.h"

#include <SDL.h>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace Platform {

class SdlFontCache;

/// Canvas labels rasterised into textures, one per label, redone only when the label's text, font
/// size, weight or line alignment changed (an internal header of platform/sdl). Textures are white;
/// the label's colour is applied when drawing, so colour and fade tweens cost nothing here.
class SdlTextCache {
public:
    /// A label's texture and its size in pixels.
    struct Raster {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    SdlTextCache(SDL_Renderer* renderer, SdlFontCache& fonts);
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;
    ~SdlTextCache();

    /// The texture of `text` at `pixelSize`; nullptr when nothing can be drawn (empty text, no font).
    const Raster* Get(const Text& text, int pixelSize);
    /// Ends a frame: textures of labels not drawn for a while are released.
    void EndFrame();
    /// Rasterisations since creation: grows only when a drawn label changed.
    int GetRasterCount() const { return rasterCount; }
    /// Labels holding a texture now.
    int GetEntryCount() const { return static_cast<int>(entries.size()); }

private:
    struct Entry {
        unsigned revision = 0;
        int pixelSize = 0;
        bool bold = false;
        int wrapAlign = 0;
        /// The string rasterised: a new label at a freed label's address must not show the old text.
        std::string content;
        Raster raster;
        std::uint64_t lastUsedFrame = 0;
    };

    bool Rasterise(const Text& text, int pixelSize, int wrapAlign, Entry& entry);

    SDL_Renderer* renderer;
    SdlFontCache& fonts;
    std::unordered_map<const Text*, Entry> entries;
    std::uint64_t frame = 0;
    int rasterCount = 0;
};

}  // namespace Platform
