#pragma once

#include "platform/render/Backdrop.h"
#include "platform/render/SpriteLibrary.h"

#include <SDL.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform {

/// The pictures the SDL backend keeps as textures from one frame to the next (an internal header
/// of platform/sdl): each canvas sprite, made once from its picture in the sprite library, and the
/// backdrop's layers, made again whenever the backdrop's layers change. A frame looks up what it
/// draws; EndFrame then releases every texture that frame did not ask for, so a screen that is
/// left gives its pictures back. The textures belong to the renderer: DropAll releases them all
/// before the renderer goes or once it has lost them.
class SdlTextureCache {
public:
    /// A backdrop layer's texture.
    struct LayerTexture {
        /// nullptr when the layer's picture is empty or no texture could be made: it is left out.
        SDL_Texture* texture = nullptr;
        /// Rows at the top of the picture with nothing in them (a layer not opaque): never drawn.
        int clearRows = 0;
    };

    /// Textures for `renderer`, sprites read from `sprites`; both outlive the cache.
    SdlTextureCache(SDL_Renderer* renderer, SpriteLibrary& sprites);
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;
    ~SdlTextureCache();

    /// The texture of sprite `name`, made the first time a frame asks for it; nullptr when the
    /// sprite is missing or its texture cannot be made, which is not tried again until DropAll.
    SDL_Texture* Sprite(const std::string& name);
    /// One texture per layer of `backdrop`, in its order, made again whenever its version changes.
    const std::vector<LayerTexture>& Layers(const Backdrop& backdrop);
    /// Ends a frame: the textures it did not ask for are released.
    void EndFrame();
    /// Releases every texture; each is made again when next asked for.
    void DropAll();

    /// Textures held now.
    int GetTextureCount() const;
    /// Textures made since creation.
    int GetMadeCount() const { return made; }

private:
    struct SpriteTexture {
        SDL_Texture* texture = nullptr;
        bool used = true;
    };

    SDL_Texture* MakeSpriteTexture(const std::string& name);
    SDL_Texture* MakeLayerTexture(const Backdrop::Layer& layer);
    /// How many rows at the top of a layer's picture are wholly transparent.
    static int ClearRows(const Backdrop::Layer& layer);
    void DropLayers();

    SDL_Renderer* renderer;
    SpriteLibrary& sprites;
    /// Per sprite name its texture, nullptr for a missing sprite.
    std::unordered_map<std::string, SpriteTexture> spriteTextures;
    std::vector<LayerTexture> layerTextures;
    /// The backdrop version the layer textures were made for; -1 for none.
    int layersVersion = -1;
    bool layersUsed = false;
    int made = 0;
};

}  // namespace Platform
