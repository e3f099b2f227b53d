/*
 * Turns sprite pictures and backdrop layers into SDL textures and keeps them from frame to frame.
 * Sprite and Layers mark what the current frame asks for, and EndFrame destroys what went
 * unmarked, then clears the marks, so it has to run after the frame's last lookup. Sprites are
 * kept one by one under their names, while the backdrop's layers live and go as one set under a
 * single version number.
 */
#include "platform/sdl/SdlTextureCache.h"

#include "platform/engine/Log.h"

#include <cstdint>

namespace Platform {

SdlTextureCache::SdlTextureCache(SDL_Renderer* r, SpriteLibrary& s) : renderer(r), sprites(s) {}

SdlTextureCache::~SdlTextureCache() { DropAll(); }

SDL_Texture* SdlTextureCache::Sprite(const std::string& name) {
    if (auto it = spriteTextures.find(name); it != spriteTextures.end()) {
        it->second.used = true;
        return it->second.texture;
    }
    SDL_Texture* texture = MakeSpriteTexture(name);
    // A null result is stored as well, so the next lookup ends at the map and neither reads the
    // picture nor logs again.
    spriteTextures.emplace(name, SpriteTexture{texture, true});
    return texture;
}

SDL_Texture* SdlTextureCache::MakeSpriteTexture(const std::string& name) {
    const PixelImage* picture = sprites.Get(name);
    if (!picture) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             picture->GetWidth(), picture->GetHeight());
    // The row length is in bytes at 4 per pixel, so a picture 64 wide has rows of 256. The upload
    // is tried only once a texture exists, and when it fails that texture still has to be
    // destroyed below.
    if (!texture || SDL_UpdateTexture(texture, nullptr, picture->GetBytes().data(), picture->GetWidth() * 4) != 0) {
        Log::Error("Cannot make a texture for the sprite '" + name +
                   "'; it is drawn as a plain rectangle: " + SDL_GetError());
        if (texture) SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ++made;
    return texture;
}

const std::vector<SdlTextureCache::LayerTexture>& SdlTextureCache::Layers(const Backdrop& backdrop) {
    layersUsed = true;
    // The returned reference is to the cache's own list, so it holds only until the layers are
    // next rebuilt or dropped.
    if (layersVersion == backdrop.GetVersion()) return layerTextures;
    DropLayers();
    // A layer whose texture failed still gets its entry, which keeps the list's indices in step
    // with the backdrop's layers.
    for (const Backdrop::Layer& layer : backdrop.GetLayers())
        layerTextures.push_back({MakeLayerTexture(layer), ClearRows(layer)});
    layersVersion = backdrop.GetVersion();
    return layerTextures;
}

// Scans alpha bytes row by row and stops at the first that is not zero. In a picture 4 wide, pixel
// (2, 3) has its alpha at (3 * 4 + 2) * 4 + 3 = 59, and the result is 3. A picture with no visible
// pixel gives its full height.
int SdlTextureCache::ClearRows(const Backdrop::Layer& layer) {
    if (layer.opaque) return 0;
    const int w = layer.picture.GetWidth();
    const int h = layer.picture.GetHeight();
    const std::vector<std::uint8_t>& rgba = layer.picture.GetBytes();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3])
                return y;
        }
    }
    return h;
}

SDL_Texture* SdlTextureCache::MakeLayerTexture(const Backdrop::Layer& layer) {
    const int w = layer.picture.GetWidth();
    const int h = layer.picture.GetHeight();
    if (w < 1 || h < 1) return nullptr;
    // In the drawing surface's own format, so an opaque layer is a plain row copy each frame.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) {
        Log::Error(std::string("Cannot make a texture for a backdrop layer; it is left out: ") + SDL_GetError());
        return nullptr;
    }
    const std::vector<std::uint8_t>& rgba = layer.picture.GetBytes();
    std::vector<Uint32> argb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t p = 0; p < argb.size(); ++p) {
        const std::uint8_t* c = &rgba[p * 4];
        const Uint32 alpha = layer.opaque ? 255u : c[3];
        // Red 16, green 32, blue 48 at alpha 255 become 0xFF102030. The shifts build a 32-bit
        // value, so the result is right for ARGB8888 on either byte order.
        argb[p] = alpha << 24 | static_cast<Uint32>(c[0]) << 16 | static_cast<Uint32>(c[1]) << 8 | c[2];
    }
    SDL_UpdateTexture(texture, nullptr, argb.data(), w * 4);
    // Smooth when drawn larger than painted, on a screen finer than the finest painting.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ++made;
    return texture;
}

void SdlTextureCache::EndFrame() {
    for (auto it = spriteTextures.begin(); it != spriteTextures.end();) {
        // A sprite that could not be made is not tried again, nor its error said again, until the
        // renderer goes.
        if (it->second.used || !it->second.texture) {
            it->second.used = false;
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->second.texture);
        it = spriteTextures.erase(it);
    }
    // Layers have one mark between them: a frame that never called Layers loses the whole set.
    if (!layersUsed) DropLayers();
    layersUsed = false;
}

void SdlTextureCache::DropLayers() {
    for (const LayerTexture& layer : layerTextures) {
        if (layer.texture) SDL_DestroyTexture(layer.texture);
    }
    layerTextures.clear();
    layersVersion = -1;
}

// Also forgets the sprites that failed, so they get another try. The renderer must still be alive
// here.
void SdlTextureCache::DropAll() {
    for (const auto& [name, sprite] : spriteTextures) {
        if (sprite.texture) SDL_DestroyTexture(sprite.texture);
    }
    spriteTextures.clear();
    DropLayers();
}

int SdlTextureCache::GetTextureCount() const {
    int count = 0;
    for (const auto& [name, sprite] : spriteTextures) count += sprite.texture ? 1 : 0;
    for (const LayerTexture& layer : layerTextures) count += layer.texture ? 1 : 0;
    return count;
}

}  // namespace Platform
