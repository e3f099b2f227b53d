/*
 * Runs scripted frames against the texture cache and checks how many textures it holds at the end
 * and how many it made on the way. The fixture writes two small PNG files and sets up a software
 * renderer on a plain surface, so no window is needed. Each case gets a new scene, sprite library
 * and cache; each of its steps either asks for textures and ends the frame, or drops everything.
 */
#include "platform/engine/Scene.h"
#include "platform/render/Backdrop.h"
#include "platform/render/PixelImage.h"
#include "platform/render/PngFile.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/sdl/SdlTextureCache.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

// Each sprite has a size of its own, so a texture handed out for the wrong one shows.
const std::map<std::string, std::pair<int, int>> kSprites = {{"a", {3, 2}}, {"b", {5, 4}}};

// The width tells one painting from the next: a case starts with 8 and repaints with 6, so a stale
// texture is caught by its size.
Backdrop::Layers TwoLayers(int width) {
    Backdrop::Layers layers(2);
    layers[0].picture = PixelImage(width, 4);
    layers[0].opaque = true;
    layers[1].picture = PixelImage(width, 2);
    return layers;
}

// One step of a run: a frame asking for some sprites and perhaps the backdrop, or the renderer
// losing its textures.
struct Step {
    // Cases fill these members by position, so their order matters: {{}, false, false, true} is a
    // lost renderer.
    std::vector<std::string> sprites;
    bool backdrop = false;
    /// The backdrop's layers are painted anew before this frame asks for them.
    bool repaint = false;
    bool lost = false;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    // The textures left after the last step; made is a running total that freeing does not lower.
    int held;
    int made;
};

class SdlTextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = std::filesystem::path(::testing::TempDir()) / ("velomire-textures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        for (const auto& [name, size] : kSprites) {
            std::string error;
            ASSERT_TRUE(PngFile::Write((folder / (name + ".png")).string(), PixelImage(size.first, size.second), error))
                << error;
        }
        surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }

    void TearDown() override {
        // The renderer draws into the surface, so it goes first. Either may be null when SetUp
        // stopped early.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(SdlTextureCacheTest, ATextureAFrameDidNotAskForIsFreedAndALostRendererEmptiesTheCache) {
    // A sprite costs one texture and the backdrop one per layer, here two. In the last case sprite
    // a and the backdrop make 3, the loss frees them, and drawing both again makes 3 more: 6 made,
    // 3 held.
    const Case cases[] = {
        {"kept while each frame draws it", {{{"a", "b"}, true}, {{"a", "b"}, true}, {{"a", "b"}, true}}, 4, 4},
        {"a sprite left out for a frame is freed", {{{"a", "b"}}, {{"a"}}}, 1, 2},
        {"a freed sprite is made anew when drawn again", {{{"a", "b"}}, {{"a"}}, {{"a", "b"}}}, 2, 3},
        {"a backdrop left out for a frame is freed", {{{"a"}, true}, {{"a"}}}, 1, 3},
        {"new layers replace the old ones", {{{}, true}, {{}, true, true}}, 2, 4},
        {"a lost renderer empties the cache", {{{"a", "b"}, true}, {{}, false, false, true}}, 0, 4},
        {"after a loss each texture is made anew", {{{"a"}, true}, {{}, false, false, true}, {{"a"}, true}}, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        Backdrop& backdrop = scene.CreateObject("Backdrop").AddComponent<Backdrop>();
        backdrop.SetLayers(TwoLayers(8));
        SpriteLibrary sprites(folder);
        SdlTextureCache cache(renderer, sprites);
        for (const Step& step : c.steps) {
            if (step.lost) {
                cache.DropAll();
                // A loss is no frame, so it does not reach EndFrame.
                continue;
            }
            if (step.repaint) backdrop.SetLayers(TwoLayers(6));
            for (const std::string& name : step.sprites) {
                SDL_Texture* texture = cache.Sprite(name);
                int w = 0;
                int h = 0;
                ASSERT_EQ(SDL_QueryTexture(texture, nullptr, nullptr, &w, &h), 0) << name << ": " << SDL_GetError();
                EXPECT_EQ(w, kSprites.at(name).first) << name;
                EXPECT_EQ(h, kSprites.at(name).second) << name;
            }
            if (step.backdrop) {
                const std::vector<SdlTextureCache::LayerTexture>& layers = cache.Layers(backdrop);
                ASSERT_EQ(layers.size(), 2u);
                int w = 0;
                ASSERT_EQ(SDL_QueryTexture(layers[1].texture, nullptr, nullptr, &w, nullptr), 0) << SDL_GetError();
                EXPECT_EQ(w, backdrop.GetLayers()[1].picture.GetWidth()) << "the layers of this version";
            }
            // Ending the frame frees what it did not ask for, so this must come after the frame's
            // requests.
            cache.EndFrame();
        }
        EXPECT_EQ(cache.GetTextureCount(), c.held);
        EXPECT_EQ(cache.GetMadeCount(), c.made);
    }
}

}  // namespace
}  // namespace Platform
