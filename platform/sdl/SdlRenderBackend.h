#pragma once

#include "platform/engine/ComponentQuery.h"
#include "platform/render/Backdrop.h"
#include "platform/render/CanvasGeometryBuilder.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/ScreenVertex.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/WorldGeometryBuilder.h"
#include "platform/sdl/FrameDamage.h"
#include "platform/sdl/SdlFontFiles.h"
#include "platform/ui/ImmediateOverlay.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace Platform {

class SdlFontCache;
class SdlGlyphCache;
class SdlTextCache;
class SdlTextureCache;

/// The SDL backend: every frame it clears to the scene's background colour, draws the world's
/// triangles (see WorldGeometryBuilder) with SDL_RenderGeometry, world labels as textured quads
/// in their place among them (rasterised once per change, like canvas labels), then each canvas (images as
/// triangles, labels from cached textures), then, when shown, the immediate overlay. It draws into
/// a window's renderer (SdlWindow makes it) or into an offscreen software surface that needs no
/// display and no video driver. Vertex buffers are kept between frames; steady frames allocate nothing.
class SdlRenderBackend : public RenderBackend, public ImmediateOverlay {
public:
    struct Settings {
        /// The directional light for the world's surfaces.
        WorldGeometryBuilder::Lighting lighting;
        /// Fonts for labels and the overlay.
        SdlFontFiles fonts;
        /// Whether the immediate overlay (the frame-time display) is drawn; F3 in the window toggles it.
        bool overlayVisible = false;
        /// Folder the canvas images' sprites are read from, "<sprite>.png" each, e.g. the content
        /// folder's sprites/; empty: none, images that name a sprite are drawn as plain shapes.
        std::string spriteFolder;
    };

    /// What the last DrawFrame drew.
    struct FrameStats {
        /// Renderers with at least one triangle on screen.
        int renderers = 0;
        int worldTriangles = 0;
        int particles = 0;
        int images = 0;
        int texts = 0;
        /// Canvas images drawn with their sprite's picture (a missing one counts too).
        int sprites = 0;
        /// Labels standing in the world, drawn among its triangles.
        int worldTexts = 0;
    };

    /// A backend drawing into an offscreen surface of `width` × `height` pixels (1 to 16384) with
    /// SDL's software renderer. On failure returns nullptr and puts one line naming the cause into `error`.
    static std::unique_ptr<SdlRenderBackend> CreateOffscreen(int width, int height, const Settings& settings,
                                                             std::string& error);
    /// A backend drawing through `renderer`, which the caller keeps alive longer than the backend.
    static std::unique_ptr<SdlRenderBackend> CreateForRenderer(SDL_Renderer* renderer, const Settings& settings,
                                                               std::string& error);
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;
    ~SdlRenderBackend() override;

    void DrawFrame(Scene& scene, const Camera* camera) override;
    void Present() override;
    Vector2 GetScreenSize() const override;
    bool SaveScreenshot(const std::string& path, std::string& error) override;
    /// Copies the frame last drawn (before Present) into `image`, opaque, rows from the top. On
    /// failure returns false and puts the cause into `error`.
    bool CaptureFrame(PixelImage& image, std::string& error);

    /// Draws one overlay label now, in pixels from the top-left corner; components call it from
    /// their immediate-mode hook while DrawFrame runs the overlay pass.
    void Label(const Rect& box, std::string_view text, int fontSize, Color color, TextAlignment alignment) override;

    bool IsOverlayVisible() const { return overlayVisible; }
    void SetOverlayVisible(bool value) { overlayVisible = value; }
    WorldGeometryBuilder& GetWorldBuilder() { return world; }
    const FrameStats& GetLastFrameStats() const { return stats; }
    /// Canvas labels rasterised since creation: grows only when a drawn label's text, size, weight
    /// or line alignment changed.
    int GetTextRasterCount() const;
    /// Overlay glyphs rasterised since creation: each glyph once per pixel size.
    int GetGlyphRasterCount() const;
    /// Sprite pictures read from their files since creation: one per sprite name drawn.
    int GetSpriteReadCount() const { return sprites.GetReadCount(); }
    /// Sprite and backdrop-layer textures made since creation: one per sprite while it stays in the
    /// frames drawn, redrawn or not, and one per layer per version of the backdrop.
    int GetTextureMadeCount() const;
    /// SDL's name of the renderer in use, e.g. "software" or "opengl".
    std::string GetRendererName() const;
    /// Whether the drawing target keeps its pixels from one frame to the next, as SDL's software
    /// renderer's surface does: then each frame draws again only what changed (see FrameDamage).
    /// Off by default; a GPU's back buffer holds nothing reliable after it is presented.
    void SetRetainedFrame(bool value);
    bool IsRetainedFrame() const { return retainedFrame; }
    /// The target's pixels were lost or changed outside the backend (a resize, an exposure): the
    /// next retained frame is drawn whole.
    void ForgetRetainedFrame() { damage.Forget(); }
    /// Pixels the last DrawFrame drew again: the whole frame unless it is retained.
    const FrameDamage::Box& GetLastDrawnArea() const { return lastDrawn; }

private:
    SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* ownedSurface, std::unique_ptr<SdlFontCache> fonts,
                     const Settings& settings);
    static std::unique_ptr<SdlRenderBackend> Make(SDL_Renderer* renderer, SDL_Surface* ownedSurface,
                                                  const Settings& settings, std::string& error);

    /// Sizes world labels from the text cache, rasterising those that changed.
    class WorldTextRasters : public WorldGeometryBuilder::TextRasters {
    public:
        explicit WorldTextRasters(SdlTextCache& cache) : cache(cache) {}
        Vector2 RasterSize(const Text& text, int pixelSize) override;

    private:
        SdlTextCache& cache;
    };

    /// `wholePixels` puts every corner on the nearest whole pixel first: SDL's software rasteriser
    /// cuts corners to whole pixels itself, and blended shapes whose triangles meet between pixels
    /// (the canvas's rounded plates: a cross of rectangles and corner fans) then show a line of
    /// unfilled pixels along the joint.
    void DrawTriangles(const std::vector<ScreenVertex>& vertices, int first, int count, bool wholePixels = false);
    /// False for a shape (corners as x, y pairs) wholly outside the part of a frame being redrawn.
    bool Reaches(const float* xy, int points) const;
    bool Reaches(const ScreenVertex* corners, int points) const;
    /// The scene's active Backdrop (nullptr when none), painted for a screen of `size` if it waits
    /// to be, its layers' textures made for its version.
    const Backdrop* PrepareBackdrop(const Scene& scene, Vector2 size);
    /// True when the backdrop's first layer is opaque, so it fills the whole frame (see DrawBackdrop).
    bool BackdropCovers(const Backdrop& backdrop);
    /// Each layer's texture, pinned where the camera puts it (see Backdrop::Place).
    void DrawBackdrop(const Backdrop& backdrop, const Camera& camera, Vector2 size);
    /// Marks everything the frame draws and returns the part to draw again (see FrameDamage).
    FrameDamage::Box MarkFrame(const Backdrop* backdrop, const Camera* camera, Color background, Vector2 size);
    /// One textured quad from four corners (positions and colours): top-left, top-right,
    /// bottom-right, bottom-left, given the texture's corners in that order. A failure is reported once.
    void DrawQuad(SDL_Texture* texture, SDL_Vertex* corners);
    void DrawText(const CanvasGeometryBuilder::TextItem& item);
    void DrawWorldText(const WorldGeometryBuilder::TextQuad& quad);
    /// `texture` is the sprite's picture; nullptr when it is missing.
    void DrawSprite(const CanvasGeometryBuilder::SpriteItem& item, SDL_Texture* texture);
    /// Ends a frame in the caches: what it did not use is released.
    void EndFrame();

    SDL_Renderer* renderer;
    /// Set for an offscreen backend, which then owns the renderer too.
    SDL_Surface* surface;
    std::unique_ptr<SdlFontCache> fonts;
    std::unique_ptr<SdlTextCache> textCache;
    std::unique_ptr<SdlGlyphCache> glyphCache;
    WorldGeometryBuilder world;
    CanvasGeometryBuilder canvas;
    std::vector<ScreenVertex> worldVertices;
    std::vector<WorldGeometryBuilder::TextQuad> worldTexts;
    std::unique_ptr<WorldTextRasters> worldTextRasters;
    CanvasGeometryBuilder::DrawList canvasList;
    std::vector<SDL_Vertex> sdlVertices;
    ComponentQuery<Backdrop> backdrops;
    SpriteLibrary sprites;
    /// The sprites' and the backdrop layers' textures.
    std::unique_ptr<SdlTextureCache> textures;
    /// This frame's canvas sprites' textures, in the draw list's order.
    std::vector<SDL_Texture*> spriteTextures;
    FrameStats stats;
    bool overlayVisible;
    bool reportedGeometryFailure = false;
    bool retainedFrame = false;
    /// The overlay was drawn into the last retained frame.
    bool overlayDrawn = false;
    FrameDamage damage;
    /// This frame's stretched or turned pictures (sprites, world labels, scaled or turned labels):
    /// SDL's software renderer samples those differently when they are clipped, so a partial
    /// redraw takes in each one it reaches whole.
    std::vector<FrameDamage::Box> wholePictures;
    FrameDamage::Box lastDrawn;
    /// While a frame is redrawn in part: only shapes reaching `lastDrawn` are handed to SDL.
    bool partial = false;
};

}  // namespace Platform
