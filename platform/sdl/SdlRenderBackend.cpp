/*
 * Draws a scene through an SDL renderer: background or backdrop, then world triangles with world
 * texts in between, then canvas items, and the immediate-mode overlay on top. DrawFrame lets the
 * geometry builders fill vertex and item lists, in retained mode hashes them to find the box of
 * the screen that changed, and replays the lists clipped to that box. The box and the partial flag
 * are shared state that the drawing helpers read to skip items outside it. The text, glyph and
 * sprite caches work on the same renderer and must be released before it. Showing the finished
 * frame is a separate call.
 */
#include "platform/sdl/SdlRenderBackend.h"

#include "platform/engine/Color.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdl/SdlFontCache.h"
#include "platform/sdl/SdlGlyphCache.h"
#include "platform/sdl/SdlTextAlignment.h"
#include "platform/sdl/SdlTextCache.h"
#include "platform/sdl/SdlTextureCache.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform {

namespace {

// At 4 bytes a pixel, a frame with both sides at this limit takes 1 GiB.
constexpr int kMaxOffscreenSide = 16384;

// The corners of a label's raster placed at `dst` (upright), turned with the label's rect about
// the rect's centre: top-left, top-right, bottom-right, bottom-left as x, y pairs.
void TurnedCorners(const CanvasGeometryBuilder::TextItem& item, const SDL_FRect& dst, float xy[8]) {
    const float cx = item.x + item.width * 0.5f;
    const float cy = item.y + item.height * 0.5f;
    const float px[4] = {dst.x, dst.x + dst.w, dst.x + dst.w, dst.x};
    const float py[4] = {dst.y, dst.y, dst.y + dst.h, dst.y + dst.h};
    for (int k = 0; k < 4; ++k) {
        const float dx = px[k] - cx;
        const float dy = py[k] - cy;
        // The corner's offset from the centre is laid along the rect's own axes. With axisX (0, 1)
        // and axisY (-1, 0), a corner 10 right of and 5 below the centre lands 5 left of and 10
        // below it.
        xy[k * 2] = cx + item.axisX.x * dx + item.axisY.x * dy;
        xy[k * 2 + 1] = cy + item.axisX.y * dx + item.axisY.y * dy;
    }
}

// Whole font pixels, kept in 1 to 1024: 13.5 gives 14 and 0.2 gives 1. MarkFrame and DrawText both
// ask the text cache with this size, so the box that is marked belongs to the raster that is
// drawn.
int PixelSizeOf(const CanvasGeometryBuilder::TextItem& item) {
    return std::clamp(static_cast<int>(std::lround(item.fontPixels)), 1, 1024);
}

// Where a canvas label's raster lands, upright, after its alignment in its rect.
SDL_FRect PlaceText(const CanvasGeometryBuilder::TextItem& item, const SdlTextCache::Raster& raster) {
    const float w = static_cast<float>(raster.width) * item.scaleX;
    const float h = static_cast<float>(raster.height) * item.scaleY;
    const TextCell cell = CellOf(item.text->GetAlignment());
    // The share is the part of the leftover space that goes before the raster: a raster 60 wide in
    // a rect 100 wide with a share of 0.5 starts 20 in. A raster larger than its rect makes the
    // leftover negative and hangs out by the same share.
    return SDL_FRect{item.x + (item.width - w) * cell.AcrossShare(), item.y + (item.height - h) * cell.DownShare(), w,
                     h};
}

}  // namespace

// Makes a backend that owns both its surface and the software renderer drawing into it. On failure
// it returns null with the reason in `error`, and nothing it made stays allocated.
std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateOffscreen(int width, int height, const Settings& settings,
                                                                    std::string& error) {
    if (width < 1 || height < 1 || width > kMaxOffscreenSide || height > kMaxOffscreenSide) {
        error = "cannot make an offscreen frame of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels: each side must be 1 to " + std::to_string(kMaxOffscreenSide) + ".";
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = std::string("cannot make an offscreen frame: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        error = std::string("cannot start SDL's software renderer for the offscreen frame: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // Make takes over both objects here and also releases them if it fails, so they must not be
    // freed again afterwards.
    return Make(renderer, surface, settings, error);
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateForRenderer(SDL_Renderer* renderer, const Settings& settings,
                                                                      std::string& error) {
    if (!renderer) {
        error = "cannot make the SDL render backend: no SDL renderer was given.";
        return nullptr;
    }
    // The null surface marks the renderer as borrowed: neither Make nor the destructor destroys
    // it, and the caller must keep it alive as long as the backend.
    return Make(renderer, nullptr, settings, error);
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::Make(SDL_Renderer* renderer, SDL_Surface* ownedSurface,
                                                         const Settings& settings, std::string& error) {
    std::unique_ptr<SdlFontCache> fonts = SdlFontCache::Create(settings.fonts, error);
    if (!fonts) {
        if (ownedSurface) {
            // The renderer draws into the surface, so it goes first. A borrowed renderer comes
            // without a surface and is left alone.
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(ownedSurface);
        }
        return nullptr;
    }
    return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(renderer, ownedSurface, std::move(fonts), settings));
}

// The caches are built from `*fonts`, `*textCache` and `sprites`, so those members must be
// initialised before their users. C++ follows the order of declaration in the class, not the order
// of this list; moving a member there can break this.
SdlRenderBackend::SdlRenderBackend(SDL_Renderer* r, SDL_Surface* s, std::unique_ptr<SdlFontCache> f,
                                   const Settings& settings)
    : renderer(r),
      surface(s),
      fonts(std::move(f)),
      textCache(std::make_unique<SdlTextCache>(r, *fonts)),
      glyphCache(std::make_unique<SdlGlyphCache>(r, *fonts)),
      worldTextRasters(std::make_unique<WorldTextRasters>(*textCache)),
      sprites(settings.spriteFolder),
      textures(std::make_unique<SdlTextureCache>(r, sprites)),
      overlayVisible(settings.overlayVisible) {
    world.SetLighting(settings.lighting);
}

SdlRenderBackend::~SdlRenderBackend() {
    // Textures belong to the renderer: release them before an owned renderer goes.
    textCache.reset();
    glyphCache.reset();
    textures.reset();
    if (surface) {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
}

// The renderer's output size in pixels, which can be larger than the window's size on a
// high-density display. The zeros stand if SDL cannot tell.
Vector2 SdlRenderBackend::GetScreenSize() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Later draws cover earlier ones, so the order of the steps is the order of depth. Without a
// camera the backdrop and the world are left out, and the canvas and the overlay still appear over
// the background colour.
void SdlRenderBackend::DrawFrame(Scene& scene, const Camera* camera) {
    const Vector2 size = GetScreenSize();
    stats = {};
    const RenderSettings* settings = scene.FindSystem<RenderSettings>();
    const Color background = settings ? settings->GetBackgroundColor() : Color::Black();
    const Backdrop* backdrop = camera ? PrepareBackdrop(scene, size) : nullptr;
    // Emptied even without a camera: MarkFrame walks both lists either way and would otherwise
    // mark the last frame's world again.
    worldVertices.clear();
    worldTexts.clear();
    if (camera) {
        // The builder measures its texts through worldTextRasters, which asks the same cache
        // DrawWorldText later draws from.
        world.Build(scene, *camera, size, worldVertices, *worldTextRasters, worldTexts);
        const WorldGeometryBuilder::Stats& w = world.GetLastStats();
        stats.worldTexts = w.texts;
        stats.renderers = w.renderers;
        stats.worldTriangles = w.triangles;
        stats.particles = w.particles;
    }
    canvas.Build(scene, size, canvasList);
    stats.sprites = static_cast<int>(canvasList.sprites.size());
    stats.images = canvas.GetLastImageCount();
    stats.texts = canvas.GetLastTextCount();
    // Every sprite of the frame is looked up, drawn again or not, so the cache keeps its texture.
    spriteTextures.clear();
    for (const CanvasGeometryBuilder::SpriteItem& item : canvasList.sprites)
        spriteTextures.push_back(textures->Sprite(*item.sprite));

    // Only what changed is drawn again into a target that keeps its pixels; the rest stays.
    FrameDamage::Box area{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    // Reaches tests items against this box. Outside retained mode it stays the whole screen, and
    // every frame is drawn in full.
    lastDrawn = area;
    if (retainedFrame) {
        // Marking reads the lists built above, so it has to come after both builds and before the
        // first draw.
        area = MarkFrame(backdrop, camera, background, size);
        lastDrawn = area;
        // Nothing changed, so the target already shows this frame. The caches still have to be
        // told that the frame is over.
        if (area.IsEmpty()) {
            EndFrame();
            return;
        }
    }
    const bool whole = area == FrameDamage::Box{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    const SDL_Rect clip{area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0};
    partial = !whole;
    // Skipping items outside the area is not enough: one that reaches into it may also stick out,
    // and a see-through one would be blended a second time over the pixels that were kept.
    if (partial) SDL_RenderSetClipRect(renderer, &clip);

    // A backdrop whose first layer fills the frame paints every pixel the clear would.
    if (!backdrop || !BackdropCovers(*backdrop)) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
        // Clearing ignores the clip rectangle; a partial frame fills only its part.
        if (whole) {
            SDL_RenderClear(renderer);
        } else {
            SDL_RenderFillRect(renderer, &clip);
        }
    }
    if (camera) {
        if (backdrop) DrawBackdrop(*backdrop, *camera, size);
        int drawn = 0;
        // A quad's vertexOffset is the number of world vertices that belong before it. With 120
        // vertices and texts at 30 and 90, the order is vertices 0 to 29, text, 30 to 89, text, 90
        // to 119. The quads must come in rising order of offset; two with the same offset give a
        // count of 0, which DrawTriangles ignores.
        for (const WorldGeometryBuilder::TextQuad& quad : worldTexts) {
            DrawTriangles(worldVertices, drawn, quad.vertexOffset - drawn);
            drawn = quad.vertexOffset;
            DrawWorldText(quad);
        }
        DrawTriangles(worldVertices, drawn, static_cast<int>(worldVertices.size()) - drawn);
    }
    for (const CanvasGeometryBuilder::Command& command : canvasList.commands) {
        if (command.kind == CanvasGeometryBuilder::Command::Kind::Triangles) {
            // Canvas triangles are snapped to whole pixels, while world triangles keep their
            // fractions.
            DrawTriangles(canvasList.vertices, command.first, command.count, true);
        } else if (command.kind == CanvasGeometryBuilder::Command::Kind::Sprite) {
            // For sprites and texts, `first` is an index into their own list, not into the
            // vertices. spriteTextures was filled in the order of canvasList.sprites, so one index
            // serves both.
            const std::size_t at = static_cast<std::size_t>(command.first);
            DrawSprite(canvasList.sprites[at], spriteTextures[at]);
        } else {
            DrawText(canvasList.texts[static_cast<std::size_t>(command.first)]);
        }
    }

    if (overlayVisible) scene.RunImmediateGui(*this);
    // The clip stays on the renderer until it is removed, and a whole frame sets none of its own,
    // so leaving it would cut the next one.
    if (partial) SDL_RenderSetClipRect(renderer, nullptr);
    partial = false;
    EndFrame();
}

// Both ways out of DrawFrame pass here, so the caches see the end of a frame even when nothing was
// drawn.
void SdlRenderBackend::EndFrame() {
    textCache->EndFrame();
    textures->EndFrame();
}

// Frames drawn with this off are not marked, so the old marks no longer describe the pixels in the
// target. Each call drops them, whichever way it switches.
void SdlRenderBackend::SetRetainedFrame(bool value) {
    retainedFrame = value;
    damage.Forget();
}

// Gives FrameDamage a hash of the look and a pixel box for the things this frame will draw, and
// returns the part of the screen to draw again, empty when nothing changed. Whatever DrawFrame
// paints has to be covered here, or a change in it leaves old pixels standing.
FrameDamage::Box SdlRenderBackend::MarkFrame(const Backdrop* backdrop, const Camera* camera, Color background,
                                             Vector2 size) {
    damage.Begin(static_cast<int>(size.x), static_cast<int>(size.y));
    wholePictures.clear();
    // The overlay draws straight from its components' hooks, outside these lists; when it goes,
    // what lay under it must come back.
    if (overlayVisible || overlayDrawn) damage.MarkEverything();
    overlayDrawn = overlayVisible;
    std::uint64_t ground = FrameDamage::Fold(FrameDamage::kSeed, background);
    if (backdrop && camera) {
        ground = FrameDamage::Fold(ground, backdrop->GetVersion());
        for (const Backdrop::Layer& layer : backdrop->GetLayers()) {
            const float scale = backdrop->DrawScale(layer, size);
            ground = FrameDamage::Fold(ground, scale);
            ground = FrameDamage::Fold(ground, Backdrop::Place(layer, *camera, size, scale));
        }
    }
    // The ground's box is the whole screen, so a new background colour, backdrop version, layer
    // scale or layer placement redraws everything. A camera move that shifts a layer is such a
    // change.
    damage.Mark(ground, {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)});
    // The hash covers the vertices' own bytes, so a triangle that moved or changed colour no
    // longer matches its old mark. The loop takes full triples and leaves out a remainder: 7
    // vertices mark two triangles.
    const auto markTriangles = [this](const std::vector<ScreenVertex>& vertices, int first, int count) {
        for (int t = first; t + 3 <= first + count; t += 3) {
            const ScreenVertex* v = &vertices[static_cast<std::size_t>(t)];
            const float xy[6] = {v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y};
            damage.MarkPoints(FrameDamage::Fold(FrameDamage::kSeed, v, sizeof(ScreenVertex) * 3), xy, 3);
        }
    };
    // The builders set each item's look hash where its look is decided; here only the pixels it
    // may touch are worked out.
    const auto markQuad = [this](std::uint64_t look, const ScreenVertex* corners) {
        float xy[8];
        for (int k = 0; k < 4; ++k) {
            xy[k * 2] = corners[k].x;
            xy[k * 2 + 1] = corners[k].y;
        }
        const FrameDamage::Box box = FrameDamage::BoundsOf(xy, 4);
        damage.Mark(look, box);
        // Textured quads are stretched or turned in general, so they join the list of pictures
        // that are redrawn in whole or not at all.
        wholePictures.push_back(box);
    };
    for (const WorldGeometryBuilder::TextQuad& quad : worldTexts) markQuad(quad.look, quad.corners);
    markTriangles(worldVertices, 0, static_cast<int>(worldVertices.size()));
    for (const CanvasGeometryBuilder::Command& command : canvasList.commands) {
        const std::size_t at = static_cast<std::size_t>(command.first);
        if (command.kind == CanvasGeometryBuilder::Command::Kind::Triangles) {
            markTriangles(canvasList.vertices, command.first, command.count);
        } else if (command.kind == CanvasGeometryBuilder::Command::Kind::Sprite) {
            const CanvasGeometryBuilder::SpriteItem& item = canvasList.sprites[at];
            markQuad(item.look, item.corners);
        } else {
            const CanvasGeometryBuilder::TextItem& item = canvasList.texts[at];
            const SdlTextCache::Raster* raster = textCache->Get(*item.text, PixelSizeOf(item));
            if (!raster) {
                // A text without a raster will draw nothing, so its look is marked with an empty
                // box.
                damage.Mark(item.look, {});
                continue;
            }
            const SDL_FRect dst = PlaceText(item, *raster);
            // Whole pixels a quarter-turned label is moved to stay within the marked margin.
            float xy[8];
            TurnedCorners(item, dst, xy);
            const FrameDamage::Box box = FrameDamage::BoundsOf(xy, 4);
            damage.Mark(item.look, box);
            // An upright label at its raster's own size is copied without stretching and may be
            // cut by the clip. Any other label is resampled, so it joins the pictures that are
            // redrawn whole.
            if (!item.IsUpright() || dst.w != static_cast<float>(raster->width) ||
                dst.h != static_cast<float>(raster->height)) {
                wholePictures.push_back(box);
            }
        }
    }
    FrameDamage::Box area = damage.Finish();
    // A stretched or turned picture the area reaches is taken in whole, and what that adds may
    // reach another one.
    const FrameDamage::Box screen{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    // Passes repeat until one adds nothing. An area spanning x 0 to 50 that meets a picture from
    // 40 to 80 grows to 80; a picture from 70 to 120 that came earlier in the list is then reached
    // only by the next pass. The area can only grow and is held within the screen, so this ends.
    for (bool grown = !area.IsEmpty(); grown;) {
        grown = false;
        for (const FrameDamage::Box& box : wholePictures) {
            if (!FrameDamage::Overlaps(box, area)) continue;
            const FrameDamage::Box joined{
                std::max(std::min(area.x0, box.x0), screen.x0), std::max(std::min(area.y0, box.y0), screen.y0),
                std::min(std::max(area.x1, box.x1), screen.x1), std::min(std::max(area.y1, box.y1), screen.y1)};
            // A picture already inside the area, or sticking out only past the screen's edge, adds
            // nothing. Counting it as growth would keep the loop running forever.
            if (joined == area) continue;
            area = joined;
            grown = true;
        }
    }
    return area;
}

// Picks the last active backdrop if the scene has several, and null if it has none. It is painted
// for the screen size before its layer textures are asked for, so that they follow the new
// pictures.
const Backdrop* SdlRenderBackend::PrepareBackdrop(const Scene& scene, Vector2 size) {
    Backdrop* backdrop = nullptr;
    for (Backdrop* b : backdrops.Find(scene)) {
        if (b->IsActiveAndEnabled()) backdrop = b;
    }
    if (!backdrop) return nullptr;
    backdrop->Paint(size);
    textures->Layers(*backdrop);
    return backdrop;
}

// Tells DrawFrame whether it may leave out the clear. The first layer must be opaque and must also
// have its texture: DrawBackdrop skips a layer without one, and the last frame's pixels would then
// show through.
bool SdlRenderBackend::BackdropCovers(const Backdrop& backdrop) {
    const std::vector<Backdrop::Layer>& layers = backdrop.GetLayers();
    const std::vector<SdlTextureCache::LayerTexture>& layerTextures = textures->Layers(backdrop);
    if (layers.empty() || !layers.front().opaque || layerTextures.empty() || !layerTextures.front().texture)
        return false;
    // DrawBackdrop carries the first layer's edge rows over any screen taller than its picture.
    return true;
}

// Draws the layers in list order, the first one furthest back, and repeats each picture across the
// screen. The scale and placement come from the same calls MarkFrame hashes, so the two must be
// changed together.
void SdlRenderBackend::DrawBackdrop(const Backdrop& backdrop, const Camera& camera, Vector2 size) {
    const std::vector<Backdrop::Layer>& layers = backdrop.GetLayers();
    const std::vector<SdlTextureCache::LayerTexture>& layerTextures = textures->Layers(backdrop);
    for (std::size_t i = 0; i < layers.size() && i < layerTextures.size(); ++i) {
        const Backdrop::Layer& layer = layers[i];
        SDL_Texture* texture = layerTextures[i].texture;
        if (!texture) continue;
        const float scale = backdrop.DrawScale(layer, size);
        const Backdrop::Placement at = Backdrop::Place(layer, camera, size, scale);
        const int w = layer.picture.GetWidth();
        const int h = layer.picture.GetHeight();
        // Rows split into three bands: fully clear ones are skipped, those from `clear` to `solid`
        // are blended, and the rest are copied without blending. With 100 rows, solid at 60 and 20
        // clear rows, rows 0 to 19 are skipped, 20 to 59 blended and 60 to 99 copied. An opaque
        // layer has both limits at 0 and is copied whole.
        const int solid = layer.opaque ? 0 : std::clamp(layer.solidFromRow, 0, h);
        const int clear = std::min(layerTextures[i].clearRows, solid);
        // On screen; a picture painted for this screen's scale is copied pixel for pixel.
        const auto drawn = [scale](int pixels) { return static_cast<int>(std::lround(pixels * scale)); };
        const int drawnW = drawn(w);
        const int drawnH = drawn(h);
        const int drawnSolid = drawn(solid);
        // Copies go rightwards from the placement until the screen's edge is passed: drawn 800
        // wide from x = -200 on a screen 1080 wide, they start at -200 and 600. Nothing fills the
        // screen to the left of the first copy.
        for (int x = static_cast<int>(at.x); x < static_cast<int>(size.x); x += drawnW) {
            const int y = static_cast<int>(at.y);
            if (i == 0 && layer.opaque) {
                // A screen taller than the picture (a phone longer than 9:16, a stretched window)
                // would show the clear above and below it: its top and bottom rows carry on instead.
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
                if (y > 0) {
                    const SDL_Rect src{0, 0, w, 1};
                    const SDL_Rect dst{x, 0, drawnW, y};
                    SDL_RenderCopy(renderer, texture, &src, &dst);
                }
                if (y + drawnH < static_cast<int>(size.y)) {
                    const SDL_Rect src{0, h - 1, w, 1};
                    const SDL_Rect dst{x, y + drawnH, drawnW, static_cast<int>(size.y) - (y + drawnH)};
                    SDL_RenderCopy(renderer, texture, &src, &dst);
                }
            }
            if (solid > clear) {
                const int drawnClear = drawn(clear);
                const SDL_Rect src{0, clear, w, solid - clear};
                // Band edges are rounded first and the height is their difference, so neighbouring
                // bands meet without a gap or an overlap. At scale 1.5, rows 3 to 7 start at 5 and
                // end at 11, where the next band begins.
                const SDL_Rect dst{x, y + drawnClear, drawnW, drawnSolid - drawnClear};
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_RenderCopy(renderer, texture, &src, &dst);
            }
            if (solid < h) {
                const SDL_Rect src{0, solid, w, h - solid};
                const SDL_Rect dst{x, y + drawnSolid, drawnW, drawnH - drawnSolid};
                // The blend mode stays on the texture, and the band above may have just switched
                // blending on, so it is set again here.
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
                SDL_RenderCopy(renderer, texture, &src, &dst);
            }
        }
    }
}

// Collects the triangles that reach the redrawn area, then draws them in runs that are alike in
// being opaque or not. The runs keep the original order, so what overlaps still overlaps the same
// way.
void SdlRenderBackend::DrawTriangles(const std::vector<ScreenVertex>& vertices, int first, int count,
                                     bool wholePixels) {
    if (count < 3) return;
    // SDL's rasteriser sets up every triangle it is handed, so in a partly redrawn frame those
    // wholly outside the redrawn part are left out; they would not touch a pixel of it.
    sdlVertices.clear();
    for (int t = first; t + 3 <= first + count; t += 3) {
        const ScreenVertex* v = &vertices[static_cast<std::size_t>(t)];
        if (partial && !Reaches(v, 3)) continue;
        for (int k = 0; k < 3; ++k) {
            // Corners at the same position round to the same pixel, so triangles that share an
            // edge stay joined.
            const SDL_FPoint at =
                wholePixels ? SDL_FPoint{std::round(v[k].x), std::round(v[k].y)} : SDL_FPoint{v[k].x, v[k].y};
            sdlVertices.push_back(SDL_Vertex{at, {v[k].r, v[k].g, v[k].b, v[k].a}, {0.0f, 0.0f}});
        }
    }
    // Opaque runs are drawn without blending: the software rasteriser fills them several times faster.
    const auto opaque = [&](int triangle) {
        const SDL_Vertex* t = &sdlVertices[static_cast<std::size_t>(triangle) * 3];
        return t[0].color.a == 255 && t[1].color.a == 255 && t[2].color.a == 255;
    };
    const int triangles = static_cast<int>(sdlVertices.size()) / 3;
    // Opaque, opaque, see-through, opaque becomes three calls of 2, 1 and 1 triangles.
    for (int start = 0; start < triangles;) {
        const bool runOpaque = opaque(start);
        int end = start + 1;
        while (end < triangles && opaque(end) == runOpaque) ++end;
        // SDL_RenderGeometry uses the renderer's draw blend mode when it gets no texture, so it is
        // set before each run.
        SDL_SetRenderDrawBlendMode(renderer, runOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (SDL_RenderGeometry(renderer, nullptr, &sdlVertices[static_cast<std::size_t>(start) * 3], (end - start) * 3,
                               nullptr, 0) != 0 &&
            !reportedGeometryFailure) {
            Log::Error(std::string("SDL_RenderGeometry failed; the frame is incomplete: ") + SDL_GetError());
            // A failure tends to come back with every frame, so it is logged once. DrawQuad shares
            // this flag.
            reportedGeometryFailure = true;
        }
        start = end;
    }
}

// Stretches a whole texture over four corners, which must come as top-left, top-right,
// bottom-right, bottom-left. Texture coordinates are written here, so callers leave them at zero.
// Two triangles share the diagonal from corner 0 to corner 2, and a null texture gives a plain
// coloured quad.
void SdlRenderBackend::DrawQuad(SDL_Texture* texture, SDL_Vertex* corners) {
    static constexpr float u[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    static constexpr float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int k = 0; k < 4; ++k) corners[k].tex_coord = {u[k], v[k]};
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    if (SDL_RenderGeometry(renderer, texture, corners, 4, indices, 6) != 0 && !reportedGeometryFailure) {
        Log::Error(std::string("SDL_RenderGeometry failed; the frame is incomplete: ") + SDL_GetError());
        reportedGeometryFailure = true;
    }
}

// True for anything in a whole frame. In a partial one it compares bounding boxes, so a turned
// shape may pass without touching the area; the clip then keeps its pixels out.
bool SdlRenderBackend::Reaches(const float* xy, int points) const {
    return !partial || FrameDamage::Overlaps(FrameDamage::BoundsOf(xy, points), lastDrawn);
}

// Has room for four corners; further points are ignored.
bool SdlRenderBackend::Reaches(const ScreenVertex* corners, int points) const {
    if (!partial) return true;
    float xy[8];
    for (int k = 0; k < points && k < 4; ++k) {
        xy[k * 2] = corners[k].x;
        xy[k * 2 + 1] = corners[k].y;
    }
    return Reaches(xy, std::min(points, 4));
}

void SdlRenderBackend::DrawText(const CanvasGeometryBuilder::TextItem& item) {
    const SdlTextCache::Raster* raster = textCache->Get(*item.text, PixelSizeOf(item));
    if (!raster) return;
    const SDL_FRect dst = PlaceText(item, *raster);
    if (partial) {
        float reach[8];
        TurnedCorners(item, dst, reach);
        if (!Reaches(reach, 4)) return;
    }
    const Color color = item.text->GetColor();
    if (item.IsUpright()) {
        // Colour and alpha modulation stay on the texture after a draw, so they are set before
        // every copy.
        SDL_SetTextureColorMod(raster->texture, ToByte(color.r), ToByte(color.g), ToByte(color.b));
        SDL_SetTextureAlphaMod(raster->texture, ToByte(color.a));
        SDL_RenderCopyF(renderer, raster->texture, nullptr, &dst);
        return;
    }
    // Turned with its rect about the rect's centre; the tint rides on the corners.
    SDL_SetTextureColorMod(raster->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(raster->texture, 255);
    const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    float xy[8];
    TurnedCorners(item, dst, xy);
    SDL_Vertex corners[4];
    for (int k = 0; k < 4; ++k) corners[k] = SDL_Vertex{{xy[k * 2], xy[k * 2 + 1]}, tint, {0.0f, 0.0f}};
    // A label turned a whole quarter lands on whole pixels, as an upright one does, rather than
    // smeared over two.
    if (std::fabs(item.axisX.x) < 1e-4f || std::fabs(item.axisX.y) < 1e-4f) {
        float left = corners[0].position.x;
        float top = corners[0].position.y;
        for (const SDL_Vertex& c : corners) {
            left = std::min(left, c.position.x);
            top = std::min(top, c.position.y);
        }
        // One shift moves all four corners, so the label keeps its size: a box whose top-left is
        // at (10.3, 20.6) moves by -0.3 and +0.4 to (10, 21).
        const float dx = std::round(left) - left;
        const float dy = std::round(top) - top;
        for (SDL_Vertex& c : corners) {
            c.position.x += dx;
            c.position.y += dy;
        }
    }
    DrawQuad(raster->texture, corners);
}

// Zero by zero stands for a text that has no raster.
Vector2 SdlRenderBackend::WorldTextRasters::RasterSize(const Text& text, int pixelSize) {
    const SdlTextCache::Raster* raster = cache.Get(text, pixelSize);
    if (!raster) return {};
    return {static_cast<float>(raster->width), static_cast<float>(raster->height)};
}

// The corners were already placed on the screen by the world builder, so no alignment or turning
// happens here. The raster is asked for at the quad's own pixel size.
void SdlRenderBackend::DrawWorldText(const WorldGeometryBuilder::TextQuad& quad) {
    if (!Reaches(quad.corners, 4)) return;
    const SdlTextCache::Raster* raster = textCache->Get(*quad.text, quad.pixelSize);
    if (!raster) return;
    // The tint and fog ride on the vertex colours, so the texture itself stays untinted.
    SDL_SetTextureColorMod(raster->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(raster->texture, 255);
    SDL_Vertex corners[4];
    for (int k = 0; k < 4; ++k) {
        const ScreenVertex& c = quad.corners[k];
        corners[k] = SDL_Vertex{{c.x, c.y}, {c.r, c.g, c.b, c.a}, {0.0f, 0.0f}};
    }
    DrawQuad(raster->texture, corners);
}

void SdlRenderBackend::DrawSprite(const CanvasGeometryBuilder::SpriteItem& item, SDL_Texture* texture) {
    if (!Reaches(item.corners, 4)) return;
    SDL_Vertex corners[4];
    // Matters when there is no texture: a textured quad follows the texture's own blend mode,
    // while the plain rectangle goes without blending if all four corners are opaque.
    bool opaque = true;
    for (int k = 0; k < 4; ++k) {
        const ScreenVertex& c = item.corners[k];
        corners[k] = SDL_Vertex{{c.x, c.y}, {c.r, c.g, c.b, c.a}, {0.0f, 0.0f}};
        opaque = opaque && c.a == 255;
    }
    // Without its picture the image is the plain rectangle it stood for, in its colour.
    SDL_SetRenderDrawBlendMode(renderer, texture || !opaque ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    DrawQuad(texture, corners);
}

// Goes through the glyph cache, not the text cache that serves the scene's labels. There is no
// test against the redrawn area, since MarkFrame marks everything while the overlay is visible.
void SdlRenderBackend::Label(const Rect& box, std::string_view text, int fontSize, Color color,
                             TextAlignment alignment) {
    glyphCache->DrawLabel(box, text, fontSize, color, alignment);
}

// SDL does not promise the drawn pixels after presenting, so a frame to be captured must be read
// before this call.
void SdlRenderBackend::Present() { SDL_RenderPresent(renderer); }

// Reads the pixels into a frame of its own and moves it out at the end, so `image` is unchanged
// when this fails.
bool SdlRenderBackend::CaptureFrame(PixelImage& image, std::string& error) {
    const Vector2 size = GetScreenSize();
    PixelImage frame(static_cast<int>(size.x), static_cast<int>(size.y));
    if (frame.GetWidth() == 0 || frame.GetHeight() == 0) {
        error = "cannot read the frame: the drawing surface has no pixels.";
        return false;
    }
    // RGBA32 means the bytes R, G, B, A in memory on any platform. Rows are packed without
    // padding, hence a pitch of 4 bytes per pixel of width.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame.GetBytes().data(),
                             frame.GetWidth() * 4) != 0) {
        error = std::string("cannot read the frame's pixels: ") + SDL_GetError();
        return false;
    }
    // The screen is opaque whatever the surface kept in its alpha channel.
    std::vector<std::uint8_t>& bytes = frame.GetBytes();
    // Alpha is the fourth byte of each pixel: 3, 7, 11 and so on.
    for (std::size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 255;
    image = std::move(frame);
    return true;
}

// Saves what the renderer holds now, so it belongs after DrawFrame and before Present. A failed
// capture gets the path added to its message, while a failed write reports through PngFile.
bool SdlRenderBackend::SaveScreenshot(const std::string& path, std::string& error) {
    PixelImage frame;
    if (!CaptureFrame(frame, error)) {
        error = "cannot save the screenshot '" + path + "': " + error;
        return false;
    }
    return PngFile::Write(path, frame, error);
}

int SdlRenderBackend::GetTextRasterCount() const { return textCache->GetRasterCount(); }

int SdlRenderBackend::GetGlyphRasterCount() const { return glyphCache->GetRasterCount(); }

int SdlRenderBackend::GetTextureMadeCount() const { return textures->GetMadeCount(); }

// SDL's name for the render driver, such as "software" for an offscreen backend, or "unknown" if
// SDL gives none.
std::string SdlRenderBackend::GetRendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

}  // namespace Platform
