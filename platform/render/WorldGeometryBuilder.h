#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/ComponentQuery.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/ScreenVertex.h"

#include <vector>

namespace Platform {

class Camera;
class MeshDeformer;
class ParticleSystem;
class Renderer;
class RenderSettings;
class Scene;
class Text;

/// Turns the scene's meshes and particles into screen triangles for one frame, on the CPU: every
/// drawn renderer in draw order (sorting order, then back to front, see Renderer::DrawsBefore),
/// the triangles inside one renderer back to front, back faces dropped, clipped at the near plane,
/// then every live particle as a small disc, back to front. Colours: the material's "_Color" ×
/// the vertex colour × a directional light, then the scene's RenderSettings (ambient tint and
/// linear fog by the triangle's mean view depth, so a one-colour triangle stays one colour). A material with
/// "_ColorTop" and "_ColorBot" is a sky gradient: bottom to top of the mesh's own box, two-sided, neither lit nor
/// fogged, cut into flat bands one 8-bit colour step apart. A triangle whose corners differ by at most two 8-bit steps
/// gets one colour: software rasterisers fill flat triangles several times faster, and neither shows. A renderer whose
/// object carries an enabled MeshDeformer is drawn with the vertices it bent. A Text with no Canvas above it stands in
/// the world: it becomes one textured quad in its object's x-y plane at its transform (readable from −z),
/// WorldUnitsPerFontUnit world units per unit of font size, aligned on its transform by its alignment, sorted with the
/// renderers (the sorting order of the nearest renderer at or above it, its own position's depth) and fogged. All
/// working storage is kept between frames, so a steady scene builds without allocating.
class WorldGeometryBuilder {
public:
    /// The one directional light that lets extruded blocks read as solid: their top strip and
    /// their front face get different brightness.
    struct Lighting {
        /// Direction the light travels, world space (normalised when used): down, away from a
        /// side-view camera and a little to the right, so tops are brighter than fronts.
        Vector3 direction{0.35f, -1.0f, 0.6f};
        /// How dark a surface turned fully away from the light gets: 0 flat colours, 1 black.
        /// Usually 0.3 (top strip about 0.95, front face about 0.85 of the colour).
        float strength = 0.3f;
    };

    /// What the last Build drew.
    struct Stats {
        int renderers = 0;
        int triangles = 0;
        int particles = 0;
        int texts = 0;
    };

    /// Tells Build how big a world label's texture is; the backend rasterises it (once per change).
    class TextRasters {
    public:
        virtual ~TextRasters() = default;
        /// Pixel size of `text` rasterised at `pixelSize`; zero when it cannot be drawn.
        virtual Vector2 RasterSize(const Text& text, int pixelSize) = 0;
    };

    /// A world label ready for the screen: drawn after the first `vertexOffset` world vertices.
    struct TextQuad {
        const Text* text = nullptr;
        /// Pixel size the label is rasterised at (see TextPixelSize).
        int pixelSize = 0;
        /// Index into the triangle vertices before which the quad is drawn.
        int vertexOffset = 0;
        /// Top-left, top-right, bottom-right, bottom-left: texture corners (0,0), (1,0), (1,1), (0,1);
        /// colour is the label's colour after fog.
        ScreenVertex corners[4];
        /// Hash of everything above and of the label's characters, weight and alignment: whatever
        /// sets the quad's pixels (see LookHash).
        std::uint64_t look = 0;
    };

    /// World units per unit of a world label's font size: size 48 stands 0.38 m tall, about the
    /// front of a finish tile.
    static constexpr float WorldUnitsPerFontUnit = 0.008f;
    /// Pixel size a world label of `fontSize` is rasterised at: fixed per label, so camera moves
    /// never rasterise again. Font size rounded, 8 to 256.
    static int TextPixelSize(float fontSize);

    WorldGeometryBuilder();

    /// Replaces the light; a direction of zero length or a strength outside 0..1 is refused with an
    /// error line and the light is kept.
    void SetLighting(const Lighting& value);
    const Lighting& GetLighting() const { return lighting; }
    /// Brightness factor for a surface with unit world normal `normal`: 1 facing the light,
    /// 1 − strength facing away.
    float LightFactor(Vector3 normal) const;

    /// Clears `out` and fills it with the frame's triangles (three vertices each) for a drawing
    /// surface of `screenSize` pixels, in the order they must be drawn.
    void Build(const Scene& scene, const Camera& camera, Vector2 screenSize, std::vector<ScreenVertex>& out);
    /// The same, also filling `texts` with the world labels in draw order (cleared first), sized
    /// through `rasters`.
    void Build(const Scene& scene, const Camera& camera, Vector2 screenSize, std::vector<ScreenVertex>& out,
               TextRasters& rasters, std::vector<TextQuad>& texts);
    const Stats& GetLastStats() const { return stats; }

private:
    struct View;
    struct DrawItem {
        /// One of the two is set.
        const Renderer* renderer;
        const Text* text;
        int order;
        float depth;
        int index;
        /// A renderer's object-to-view matrix, worked out once for culling, depth and drawing.
        Matrix4x4 objectToView;
    };
    struct Corner {
        /// View space, metres.
        Vector3 position;
        Color color;
        /// What a gradient is cut along: the corner's y in the mesh's own space.
        float key;
    };
    struct PendingTriangle {
        float depth;
        int sequence;
        ScreenVertex corners[3];
    };
    struct Sprite {
        float depth;
        int sequence;
        Vector3 position;
        float size;
        Color color;
    };

    void BuildFrame(const Scene& scene, const Camera& camera, Vector2 screenSize, std::vector<ScreenVertex>& out,
                    TextRasters* rasters, std::vector<TextQuad>* texts);
    void DrawRenderer(const Renderer& renderer, const Matrix4x4& objectToView, const View& view);
    void DrawText(const Text& text, const View& view, TextRasters& rasters, int vertexOffset,
                  std::vector<TextQuad>& texts);
    void EmitGradient(const Corner (&triangle)[3], Color bottom, Color top, float bottomY, float spanY,
                      const View& view);
    /// Clips a convex polygon at the near plane and queues it as triangles.
    void EmitPolygon(const Corner* polygon, int count, const View& view);
    /// Keeps the part of a convex polygon where `side` is not negative; returns the corner count.
    template <typename Side>
    static int ClipPolygon(const Corner* in, int count, Corner* out, Side side);
    void DrawParticles(const Scene& scene, const View& view, std::vector<ScreenVertex>& out);
    Color Shade(Color color, float depth) const;

    Lighting lighting;
    int colorId;
    int topColorId;
    int bottomColorId;
    const RenderSettings* settings = nullptr;
    Stats stats;
    ComponentQuery<Renderer> renderers;
    ComponentQuery<MeshDeformer> deformerQuery;
    /// This frame's deformers, from deformerQuery.
    const std::vector<MeshDeformer*>* deformers = nullptr;
    std::vector<Vector3> worldVertices;
    ComponentQuery<Text> labels;
    std::vector<DrawItem> items;
    std::vector<Vector3> viewVertices;
    std::vector<PendingTriangle> pending;
    ComponentQuery<ParticleSystem> systems;
    std::vector<Sprite> sprites;
};

}  // namespace Platform
