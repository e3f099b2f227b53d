/*
 * Turns a scene into a flat list of coloured screen triangles by walking it once per frame.
 * Renderers and world labels are culled, put into one sorted list and drawn in that order. Mesh
 * triangles go through view space, an optional cut into gradient bands, the near-plane clip and
 * projection, and gather in a queue sorted per renderer before reaching the output. Labels become
 * textured quads that remember how many vertices come before them, and particles follow last. The
 * helpers share scratch vectors, render settings and the deformer list that the frame routine sets
 * up first, so they only work when called from it.
 */
#include "platform/render/WorldGeometryBuilder.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/LookHash.h"
#include "platform/render/Material.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshDeformer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Platform {

namespace {

// A particle is drawn as a disc of this many rim points: round enough at a few pixels across.
constexpr int kParticleRim = 6;

// A polygon clipped by a few planes never has more corners than this.
constexpr int kMaxPolygon = 8;
// Colours within 0..1 differ by at most 255 steps, so this cap only bites when a gradient's
// colours lie outside that range.
constexpr int kMaxGradientBands = 256;
// Corners within this many 8-bit steps of each other on every channel are drawn in one colour:
// software rasterisers fill flat triangles several times faster, and the eye cannot tell.
constexpr int kEvenLevels = 2;

// Gives the three corners one mean colour when every channel is nearly level, and otherwise leaves
// all of them untouched. One channel with a larger spread is enough to keep the interpolated
// colours.
void EvenOut(ScreenVertex (&v)[3]) {
    const auto spread = [&](std::uint8_t ScreenVertex::*channel) {
        const int a = v[0].*channel;
        const int b = v[1].*channel;
        const int c = v[2].*channel;
        return std::max({a, b, c}) - std::min({a, b, c});
    };
    if (spread(&ScreenVertex::r) > kEvenLevels || spread(&ScreenVertex::g) > kEvenLevels ||
        spread(&ScreenVertex::b) > kEvenLevels || spread(&ScreenVertex::a) > kEvenLevels) {
        return;
    }
    const auto mean = [&](std::uint8_t ScreenVertex::*channel) {
        // Adding 1 before dividing by 3 rounds to the nearest step: 10, 11, 11 sums to 32 and
        // gives 11, while 10, 10, 11 sums to 31 and gives 10. The sum is an int, so it cannot
        // overflow a byte.
        return static_cast<std::uint8_t>((v[0].*channel + v[1].*channel + v[2].*channel + 1) / 3);
    };
    const std::uint8_t r = mean(&ScreenVertex::r);
    const std::uint8_t g = mean(&ScreenVertex::g);
    const std::uint8_t b = mean(&ScreenVertex::b);
    const std::uint8_t a = mean(&ScreenVertex::a);
    for (ScreenVertex& corner : v) {
        corner.r = r;
        corner.g = g;
        corner.b = b;
        corner.a = a;
    }
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Alpha is left alone, so light darkens a surface without making it more transparent.
Color Scaled(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Determinant of the upper-left 3x3 part, without the translation. Callers use only its sign:
// negative means the transform mirrors, which reverses triangle winding.
float Determinant3x3(const Matrix4x4& m) {
    return m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
           m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
           m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
}

}  // namespace

// Camera values fixed for one frame. View space has the eye at the origin looking along +z, so a
// point's z is its depth.
struct WorldGeometryBuilder::View {
    Matrix4x4 worldToView;
    float tanHalfHeight;
    float aspect;
    float nearPlane;
    float farPlane;
    float width;
    float height;
    /// Unit vector towards the light, in view space.
    Vector3 toLight;

    // Perspective projection to pixels with y pointing down. On an 800 pixel wide surface x = 0
    // lands at 400, and x = z * tanHalfHeight * aspect lands at 800. It divides by z, so callers
    // must first clip or reject whatever lies in front of the near plane.
    ScreenVertex Project(const Corner& c) const {
        const float x = (0.5f + 0.5f * c.position.x / (c.position.z * tanHalfHeight * aspect)) * width;
        const float y = (0.5f - 0.5f * c.position.y / (c.position.z * tanHalfHeight)) * height;
        return ScreenVertex::At(x, y, c.color);
    }

    /// True when the eight corners of `box` (object space, through `objectToView`) all lie on the
    /// outer side of one of the six frustum planes.
    bool Outside(const Bounds& box, const Matrix4x4& objectToView) const {
        const float kx = tanHalfHeight * aspect;
        const float ky = tanHalfHeight;
        // Each bit records that at least one corner is on the inner side of one plane. A bit still
        // clear after eight corners means the whole box is beyond that plane, so anything but 63
        // is outside. A box that misses the view without lying wholly beyond a single plane is
        // kept, which costs time but loses nothing.
        unsigned insideAny = 0;
        const Vector3 lo = box.GetMin();
        const Vector3 hi = box.GetMax();
        for (int i = 0; i < 8; ++i) {
            const Vector3 p =
                objectToView.MultiplyPoint3x4({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
            if (p.z >= nearPlane) insideAny |= 1u;
            if (p.z <= farPlane) insideAny |= 2u;
            if (p.x <= p.z * kx) insideAny |= 4u;
            if (p.x >= -p.z * kx) insideAny |= 8u;
            if (p.y <= p.z * ky) insideAny |= 16u;
            if (p.y >= -p.z * ky) insideAny |= 32u;
        }
        return insideAny != 63u;
    }
};

WorldGeometryBuilder::WorldGeometryBuilder()
    : colorId(Material::ColorID()),
      topColorId(Material::PropertyToID("_ColorTop")),
      bottomColorId(Material::PropertyToID("_ColorBot")) {}

void WorldGeometryBuilder::SetLighting(const Lighting& value) {
    // Written as a negated comparison so that a NaN length is refused as well. The finite check
    // catches infinite components, which could not be normalised.
    if (!(value.direction.LengthSquared() > 0.0f) || !std::isfinite(value.direction.LengthSquared())) {
        Refuse("WorldGeometryBuilder::SetLighting",
               "it needs a light direction of non-zero length; the light is kept.");
        return;
    }
    if (!(value.strength >= 0.0f && value.strength <= 1.0f)) {
        Refuse("WorldGeometryBuilder::SetLighting",
               "it needs a strength from 0 to 1, got " + std::to_string(value.strength) + "; the light is kept.");
        return;
    }
    lighting = value;
}

// Blends between full brightness and 1 - strength by the cosine of the angle to the light. With
// strength 0.3, a surface facing the light gets 1, one at cosine 0.5 gets 0.85, and one edge-on or
// turned away gets 0.7.
float WorldGeometryBuilder::LightFactor(Vector3 normal) const {
    const float facing = std::max(0.0f, Vector3::Dot(normal, -lighting.direction.Normalized()));
    return 1.0f - lighting.strength * (1.0f - facing);
}

// Uses the settings found by the latest BuildFrame; a scene without RenderSettings keeps its
// colours unchanged.
Color WorldGeometryBuilder::Shade(Color color, float depth) const {
    return settings ? settings->Shade(color, depth) : color;
}

// Font size 48.4 gives 48, 3 gives 8 and 1000 gives 256. A NaN or infinite size takes the minimum,
// because rounding it to an integer has no defined result.
int WorldGeometryBuilder::TextPixelSize(float fontSize) {
    if (!std::isfinite(fontSize)) return 8;
    return std::clamp(static_cast<int>(std::lround(fontSize)), 8, 256);
}

// Without rasters there is no way to size a label, so this overload leaves world labels out
// altogether.
void WorldGeometryBuilder::Build(const Scene& scene, const Camera& camera, Vector2 screenSize,
                                 std::vector<ScreenVertex>& out) {
    BuildFrame(scene, camera, screenSize, out, nullptr, nullptr);
}

void WorldGeometryBuilder::Build(const Scene& scene, const Camera& camera, Vector2 screenSize,
                                 std::vector<ScreenVertex>& out, TextRasters& rasters, std::vector<TextQuad>& texts) {
    BuildFrame(scene, camera, screenSize, out, &rasters, &texts);
}

void WorldGeometryBuilder::BuildFrame(const Scene& scene, const Camera& camera, Vector2 screenSize,
                                      std::vector<ScreenVertex>& out, TextRasters* rasters,
                                      std::vector<TextQuad>* texts) {
    out.clear();
    if (texts) texts->clear();
    stats = {};
    settings = scene.FindSystem<RenderSettings>();

    View view{camera.GetViewMatrix(),
              std::tan(camera.GetFieldOfView() * Mathf::Deg2Rad * 0.5f),
              camera.GetAspect(),
              camera.GetNearClipPlane(),
              camera.GetFarClipPlane(),
              screenSize.x,
              screenSize.y,
              {}};
    // The light is turned into view space once, because DrawRenderer computes its normals there.
    // It is negated since the direction is the way light travels, while shading needs the way back
    // to it.
    view.toLight = view.worldToView.MultiplyVector(-lighting.direction).Normalized();

    // Must be set before any DrawRenderer call, which searches this list for every renderer.
    deformers = &deformerQuery.Find(scene);
    const std::vector<Renderer*>& found = renderers.Find(scene);
    items.clear();
    for (int i = 0; i < static_cast<int>(found.size()); ++i) {
        const Renderer* r = found[static_cast<std::size_t>(i)];
        if (!r->IsDrawn()) continue;
        // Renderers wholly outside the view are dropped before they are sorted.
        const Matrix4x4 objectToView = view.worldToView * r->GetLocalToWorldMatrix();
        // The matrix is kept in the item, so drawing uses the same one that culling did.
        if (view.Outside(r->GetLocalBounds(), objectToView)) continue;
        items.push_back({r, nullptr, r->GetSortingOrder(), r->GetViewDepth(camera), i, objectToView});
    }
    if (rasters && texts) {
        const std::vector<Text*>& sceneLabels = labels.Find(scene);
        for (int i = 0; i < static_cast<int>(sceneLabels.size()); ++i) {
            const Text* t = sceneLabels[static_cast<std::size_t>(i)];
            if (!t->IsActiveAndEnabled() || t->GetText().empty() || !(t->GetColor().a > 0.0f)) continue;
            const SceneObject& object = t->GetObject();
            // A label under a Canvas belongs to the user interface and is not drawn as part of the
            // world.
            if (object.GetComponentInParent<Canvas>()) continue;
            const Renderer* owner = object.GetComponentInParent<Renderer>();
            const int order = owner ? owner->GetSortingOrder() : 0;
            // Label indices start after those of the renderers, so on a full tie in order and
            // depth the label is drawn over the renderer.
            items.push_back({nullptr, t, order, camera.GetViewDepth(t->GetTransform().GetPosition()),
                             static_cast<int>(found.size()) + i, Matrix4x4{}});
        }
    }
    // Asking DrawsBefore both ways detects a tie, which the index then settles. std::sort is not
    // stable, so without the index tied items could swap places from one frame to the next and
    // flicker.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (Renderer::DrawsBefore(a.order, a.depth, b.order, b.depth)) return true;
        if (Renderer::DrawsBefore(b.order, b.depth, a.order, a.depth)) return false;
        return a.index < b.index;
    });

    for (const DrawItem& item : items) {
        if (item.text) {
            // The current vertex count marks the label's place in the draw order: at 300, the quad
            // is drawn after the first 100 triangles and before the rest.
            DrawText(*item.text, view, *rasters, static_cast<int>(out.size()), *texts);
            continue;
        }
        // The queue holds one renderer at a time, so the depth sort below never mixes triangles of
        // different renderers and the item order stands.
        pending.clear();
        DrawRenderer(*item.renderer, item.objectToView, view);
        if (pending.empty()) continue;
        ++stats.renderers;
        // std::sort, not stable_sort, which would allocate its buffer every frame; the sequence
        // number keeps equal depths in mesh order.
        std::sort(pending.begin(), pending.end(), [](const PendingTriangle& a, const PendingTriangle& b) {
            return a.depth != b.depth ? a.depth > b.depth : a.sequence < b.sequence;
        });
        for (const PendingTriangle& t : pending) out.insert(out.end(), std::begin(t.corners), std::end(t.corners));
        stats.triangles += static_cast<int>(pending.size());
    }
    // Particles are appended after every renderer and label, so they cover both whatever their
    // depth.
    DrawParticles(scene, view, out);
}

void WorldGeometryBuilder::DrawText(const Text& text, const View& view, TextRasters& rasters, int vertexOffset,
                                    std::vector<TextQuad>& texts) {
    Matrix4x4 objectToWorld;
    for (const Transform* t = &text.GetTransform(); t; t = t->GetParent()) {
        // Each parent's matrix goes on the left, so a point passes through the label's own
        // transform first and the root's last.
        objectToWorld =
            Matrix4x4::TRS(t->GetLocalPosition(), t->GetLocalRotation(), t->GetLocalScale()) * objectToWorld;
    }
    const Matrix4x4 objectToView = view.worldToView * objectToWorld;
    const float em = text.GetFontSize() * WorldUnitsPerFontUnit;
    if (!(em > 0.0f) || !std::isfinite(em)) return;
    // A label is never far wider than a dozen ems: outside that box round its anchor it is off
    // screen, and is not even rasterised.
    const Vector3 reach{12.0f * em, 3.0f * em, 0.0f};
    if (view.Outside(Bounds({}, reach), objectToView)) return;

    const int pixelSize = TextPixelSize(text.GetFontSize());
    const Vector2 raster = rasters.RasterSize(text, pixelSize);
    if (!(raster.x > 0.0f && raster.y > 0.0f)) return;
    // Dividing by the clamped pixel size keeps the world size independent of the raster
    // resolution. Font size 400 is rasterised at 256 pixels but still has an em of 3.2 units, so
    // each pixel covers 0.0125 units.
    const float unitsPerPixel = em / static_cast<float>(pixelSize);
    const float w = raster.x * unitsPerPixel;
    const float h = raster.y * unitsPerPixel;
    // Starts out centred on the transform; the two switches move the quad only for the other
    // alignments. A LowerRight label 2 wide and 0.4 high gets left = -2 and top = 0.4, so its
    // lower right corner sits on the transform.
    float left = -0.5f * w;
    float top = 0.5f * h;
    switch (text.GetAlignment()) {
        case TextAlignment::UpperLeft:
        case TextAlignment::MiddleLeft:
        case TextAlignment::LowerLeft:
            left = 0.0f;
            break;
        case TextAlignment::UpperRight:
        case TextAlignment::MiddleRight:
        case TextAlignment::LowerRight:
            left = -w;
            break;
        default:
            break;
    }
    switch (text.GetAlignment()) {
        case TextAlignment::UpperLeft:
        case TextAlignment::UpperCenter:
        case TextAlignment::UpperRight:
            top = 0.0f;
            break;
        case TextAlignment::LowerLeft:
        case TextAlignment::LowerCenter:
        case TextAlignment::LowerRight:
            top = h;
            break;
        default:
            break;
    }
    // This order matches the texture corners promised by TextQuad::corners, and the facing test
    // below depends on it too.
    const Vector3 local[4] = {
        {left, top, 0.0f}, {left + w, top, 0.0f}, {left + w, top - h, 0.0f}, {left, top - h, 0.0f}};
    Vector3 corners[4];
    for (int k = 0; k < 4; ++k) {
        corners[k] = objectToView.MultiplyPoint3x4(local[k]);
        // Labels are small: one that reaches behind the near plane is simply not drawn.
        if (corners[k].z < view.nearPlane) return;
    }
    const Vector3 normal = Vector3::Cross(corners[1] - corners[0], corners[2] - corners[0]) *
                           (Determinant3x3(objectToView) < 0.0f ? -1.0f : 1.0f);
    // The eye is at the origin, so corners[0] is also the line of sight to the quad. A normal that
    // does not point back along it means the label is seen from behind or edge-on, and mirrored
    // text is not drawn.
    if (Vector3::Dot(normal, corners[0]) >= 0.0f) return;

    // The depth of the label's own origin is used for all four corners, so fog tints the whole
    // label evenly.
    const float depth = objectToView.MultiplyPoint3x4({}).z;
    const Color color = Shade(text.GetColor(), depth);
    TextQuad quad;
    quad.text = &text;
    quad.pixelSize = pixelSize;
    quad.vertexOffset = vertexOffset;
    for (int k = 0; k < 4; ++k) quad.corners[k] = view.Project({corners[k], color, 0.0f});
    quad.look = LookHash().Add(text).Add(quad.pixelSize).Add(quad.vertexOffset).Add(quad.corners).Get();
    texts.push_back(quad);
    ++stats.texts;
}

// Walks the edges, keeping corners on the inner side and adding a new one wherever an edge crosses
// the plane. A corner exactly on the plane counts as inside. A convex polygon gains at most one
// corner per call, so `out` needs room for count + 1 and must not be the same array as `in`.
template <typename Side>
int WorldGeometryBuilder::ClipPolygon(const Corner* in, int count, Corner* out, Side side) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Corner& p = in[i];
        const Corner& q = in[(i + 1) % count];
        const float sp = side(p);
        const float sq = side(q);
        if (sp >= 0.0f) out[n++] = p;
        if ((sp >= 0.0f) != (sq >= 0.0f)) {
            // The signs differ here, so the divisor cannot be zero. With sp = 1 and sq = -3 the
            // cut lies at f = 0.25, a quarter of the way from p to q.
            const float f = sp / (sp - sq);
            out[n++] = {Vector3::Lerp(p.position, q.position, f), Color::Lerp(p.color, q.color, f),
                        p.key + (q.key - p.key) * f};
        }
    }
    return n;
}

// Moves the mesh into view space, then culls, colours and queues its triangles in `pending`. The
// renderer must have a mesh, since the pointer is used without a check.
void WorldGeometryBuilder::DrawRenderer(const Renderer& renderer, const Matrix4x4& objectToView, const View& view) {
    const Mesh& mesh = *renderer.GetMesh();
    const Bounds localBounds = renderer.GetLocalBounds();

    const std::vector<Vector3>& local = renderer.GetLocalVertices();
    viewVertices.resize(local.size());
    const MeshDeformer* deformer = nullptr;
    for (const MeshDeformer* d : *deformers) {
        // There is no break, so if several enabled deformers sit on the object the last one in the
        // list is used.
        if (&d->GetObject() == &renderer.GetObject() && d->IsActiveAndEnabled()) deformer = d;
    }
    if (deformer) {
        // Deformers work on world positions, so the combined object-to-view matrix cannot be used
        // here; the vertices stop in world space, get bent, and then go on to view space.
        const Matrix4x4 objectToWorld = renderer.GetLocalToWorldMatrix();
        worldVertices.resize(local.size());
        for (std::size_t i = 0; i < local.size(); ++i) worldVertices[i] = objectToWorld.MultiplyPoint3x4(local[i]);
        deformer->DeformWorldVertices(worldVertices);
        for (std::size_t i = 0; i < local.size(); ++i) {
            viewVertices[i] = view.worldToView.MultiplyPoint3x4(worldVertices[i]);
        }
    } else {
        for (std::size_t i = 0; i < local.size(); ++i) viewVertices[i] = objectToView.MultiplyPoint3x4(local[i]);
    }
    // A mirroring transform turns every triangle's winding around.
    const float facingSign = Determinant3x3(objectToView) < 0.0f ? -1.0f : 1.0f;
    const std::vector<Color>& vertexColors = mesh.GetColors();
    const bool hasVertexColors = mesh.HasColors();
    // Gradient heights come from the unbent mesh in its own space, so neither the object's
    // rotation nor a deformer shifts the colours across the surface.
    const float bottomY = localBounds.GetMin().y;
    const float spanY = localBounds.GetSize().y;

    for (int sub = 0; sub < mesh.GetSubMeshCount(); ++sub) {
        const Material* material = renderer.GetDrawMaterial(sub);
        if (!material) continue;
        const bool gradient = material->HasProperty(topColorId) && material->HasProperty(bottomColorId);
        const Color top = gradient ? material->GetColor(topColorId) : Color::White();
        const Color bottom = gradient ? material->GetColor(bottomColorId) : Color::White();
        const Color base = material->HasProperty(colorId) ? material->GetColor(colorId) : Color::White();
        const std::vector<int>& indices = mesh.GetTriangles(sub);

        // The bound ignores one or two leftover indices at the end and also copes with an empty
        // list, where size() - 2 would wrap around.
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const int ids[3] = {indices[t], indices[t + 1], indices[t + 2]};
            const Vector3& a = viewVertices[static_cast<std::size_t>(ids[0])];
            const Vector3& b = viewVertices[static_cast<std::size_t>(ids[1])];
            const Vector3& c = viewVertices[static_cast<std::size_t>(ids[2])];
            const Vector3 normal = Vector3::Cross(b - a, c - a) * facingSign;
            // Facing is tested against the line of sight from the eye to one corner. Edge-on and
            // zero-area triangles give 0 and are dropped as well, so the normal normalised below
            // is not zero.
            if (!gradient && Vector3::Dot(normal, a) >= 0.0f) continue;
            // Only triangles wholly past the far plane go; one that crosses it is drawn whole, as
            // nothing clips at that plane.
            if (a.z > view.farPlane && b.z > view.farPlane && c.z > view.farPlane) continue;

            if (gradient) {
                // The corner colour is only a filler, since EmitGradient overwrites it. The third
                // value is the object-space height along which the bands are cut.
                EmitGradient({{a, top, local[static_cast<std::size_t>(ids[0])].y},
                              {b, top, local[static_cast<std::size_t>(ids[1])].y},
                              {c, top, local[static_cast<std::size_t>(ids[2])].y}},
                             bottom, top, bottomY, spanY, view);
                continue;
            }
            Corner corners[3];
            const float facing = std::max(0.0f, Vector3::Dot(normal.Normalized(), view.toLight));
            // Same formula as LightFactor, but with the normal and the light both in view space.
            const float light = 1.0f - lighting.strength * (1.0f - facing);
            // Fog by the triangle's mean depth: one-colour triangles fill several times faster in a
            // software rasteriser, and the road is cut into
            // pieces short enough that the steps in the fog do not show.
            const float meanDepth = (a.z + b.z + c.z) / 3.0f;
            for (int k = 0; k < 3; ++k) {
                const std::size_t v = static_cast<std::size_t>(ids[k]);
                const Color color = hasVertexColors ? Multiply(base, vertexColors[v]) : base;
                corners[k] = {viewVertices[v], Shade(Scaled(color, light), meanDepth), 0.0f};
            }
            EmitPolygon(corners, 3, view);
        }
    }
}

// Slices one triangle into horizontal bands of the mesh's box and queues each slice in a single
// colour. Heights and view positions are interpolated together along the edges, so the cuts follow
// the mesh however it is turned.
void WorldGeometryBuilder::EmitGradient(const Corner (&triangle)[3], Color bottom, Color top, float bottomY,
                                        float spanY, const View& view) {
    // A mesh with no height has no gradient to cut and would make the band height zero, a divisor
    // below, so it takes the bottom colour.
    if (!(spanY > 0.0f)) {
        Corner flat[3] = {triangle[0], triangle[1], triangle[2]};
        for (Corner& c : flat) c.color = bottom;
        EmitPolygon(flat, 3, view);
        return;
    }
    // One band per 8-bit colour step: flat bands fill fast on a software rasteriser and look the
    // same as an interpolated gradient once rounded to 8 bits.
    float levels = 0.0f;
    for (float d : {top.r - bottom.r, top.g - bottom.g, top.b - bottom.b, top.a - bottom.a})
        levels = std::max(levels, std::fabs(d) * 255.0f);
    // The channel that changes most, alpha included, decides the count: a largest difference of
    // 0.1 is 25.5 steps and gives 26 bands. Equal colours still give one.
    const int bands = std::clamp(static_cast<int>(std::ceil(levels)), 1, kMaxGradientBands);
    const float bandHeight = spanY / static_cast<float>(bands);
    const float lo = std::min({triangle[0].key, triangle[1].key, triangle[2].key});
    const float hi = std::max({triangle[0].key, triangle[1].key, triangle[2].key});
    // Only bands the triangle touches are visited. With a box from 0 to 10 and 5 bands of height
    // 2, a triangle from 3 to 6.5 covers bands 1 to 3. The clamp puts a corner exactly at the top,
    // which computes as 5, into band 4.
    const int first = std::clamp(static_cast<int>(std::floor((lo - bottomY) / bandHeight)), 0, bands - 1);
    const int last = std::clamp(static_cast<int>(std::floor((hi - bottomY) / bandHeight)), 0, bands - 1);

    // A triangle cut by both band edges has at most 5 corners, and the near plane adds at most one
    // more, so 8 slots are enough.
    Corner above[kMaxPolygon];
    Corner band[kMaxPolygon];
    for (int k = first; k <= last; ++k) {
        const float y0 = bottomY + bandHeight * static_cast<float>(k);
        const float y1 = y0 + bandHeight;
        // The outermost bands reach past the box so no sliver at the very edge is lost to rounding.
        const float from = k == 0 ? -std::numeric_limits<float>::infinity() : y0;
        const float to = k == bands - 1 ? std::numeric_limits<float>::infinity() : y1;
        // For the open ends the distance is infinite at every corner, so no edge counts as
        // crossing and ClipPolygon never interpolates with infinity.
        int n = ClipPolygon(triangle, 3, above, [from](const Corner& c) { return c.key - from; });
        n = ClipPolygon(above, n, band, [to](const Corner& c) { return to - c.key; });
        if (n < 3) continue;
        // Takes the colour at the middle of the band: band 1 of 5 lies at 1.5 / 5 = 0.3 of the way
        // from bottom to top.
        const Color color = Color::Lerp(bottom, top, (static_cast<float>(k) + 0.5f) / static_cast<float>(bands));
        for (int i = 0; i < n; ++i) band[i].color = color;
        EmitPolygon(band, n, view);
    }
}

void WorldGeometryBuilder::EmitPolygon(const Corner* polygon, int count, const View& view) {
    Corner clipped[kMaxPolygon];
    const float nearPlane = view.nearPlane;
    // Clipping has to come before projection, which divides by depth and would flip points behind
    // the eye.
    const int n =
        ClipPolygon(polygon, count, clipped, [nearPlane](const Corner& c) { return c.position.z - nearPlane; });
    if (n < 3) return;
    // All triangles of one polygon share its mean depth, so they stay together when sorted and
    // keep their fan order through the sequence number.
    float depth = 0.0f;
    for (int i = 0; i < n; ++i) depth += clipped[i].position.z;
    depth /= static_cast<float>(n);
    ScreenVertex projected[kMaxPolygon];
    for (int i = 0; i < n; ++i) projected[i] = view.Project(clipped[i]);
    // Splits the polygon into a fan round corner 0: four corners give triangles 0-1-2 and 0-2-3.
    // This only covers the shape correctly because it is convex.
    for (int i = 1; i + 1 < n; ++i) {
        PendingTriangle t{depth, static_cast<int>(pending.size()), {projected[0], projected[i], projected[i + 1]}};
        // Wholly off one edge of the screen: the rasteriser would only find that out after queueing it.
        const ScreenVertex* c = t.corners;
        if ((c[0].x < 0.0f && c[1].x < 0.0f && c[2].x < 0.0f) ||
            (c[0].x > view.width && c[1].x > view.width && c[2].x > view.width) ||
            (c[0].y < 0.0f && c[1].y < 0.0f && c[2].y < 0.0f) ||
            (c[0].y > view.height && c[1].y > view.height && c[2].y > view.height))
            continue;
        EvenOut(t.corners);
        pending.push_back(t);
    }
}

// Gathers the particles of all active systems into one list before sorting, so particles from
// different systems overlap correctly.
void WorldGeometryBuilder::DrawParticles(const Scene& scene, const View& view, std::vector<ScreenVertex>& out) {
    sprites.clear();
    for (const ParticleSystem* system : systems.Find(scene)) {
        if (!system->IsActiveAndEnabled()) continue;
        for (const ParticleSystem::Particle& p : system->GetParticles()) {
            const Vector3 v = view.worldToView.MultiplyPoint3x4(p.position);
            // Only the centre is tested, and against depth alone. The near test also keeps the
            // divisions by depth below away from zero and negative values.
            if (v.z < view.nearPlane || v.z > view.farPlane || !(p.size > 0.0f)) continue;
            sprites.push_back({v.z, static_cast<int>(sprites.size()), v, p.size, p.color});
        }
    }
    std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.sequence < b.sequence;
    });

    for (const Sprite& s : sprites) {
        const Corner centre{s.position, Shade(s.color, s.depth), 0.0f};
        const ScreenVertex middle = view.Project(centre);
        // Half the particle's size times the pixels per unit at its depth, 0.5 * height / (depth *
        // tanHalfHeight), which gives the factor 0.25. Size 0.2 at depth 10, with tanHalfHeight
        // 0.5 and height 1000, gives 10 pixels.
        const float radius = 0.25f * s.size / (s.depth * view.tanHalfHeight) * view.height;
        for (int k = 0; k < kParticleRim; ++k) {
            const float a0 = 2.0f * Mathf::Pi * static_cast<float>(k) / kParticleRim;
            // Neighbouring wedges work out their shared rim point from the same expression, so no
            // gap opens between them. Each particle adds 6 triangles, or 18 vertices.
            const float a1 = 2.0f * Mathf::Pi * static_cast<float>(k + 1) / kParticleRim;
            ScreenVertex p0 = middle;
            ScreenVertex p1 = middle;
            p0.x += radius * std::cos(a0);
            p0.y -= radius * std::sin(a0);
            p1.x += radius * std::cos(a1);
            p1.y -= radius * std::sin(a1);
            out.push_back(middle);
            out.push_back(p0);
            out.push_back(p1);
        }
    }
    stats.particles = static_cast<int>(sprites.size());
}

}  // namespace Platform
