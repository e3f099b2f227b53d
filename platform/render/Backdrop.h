#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"
#include "platform/render/PixelImage.h"

#include <functional>
#include <memory>
#include <vector>

namespace Platform {

class Camera;

/// Painted scenery far behind the world: pictures drawn before any triangle, each pinned to the
/// camera's horizon and sliding sideways as the camera turns and travels, nearer layers faster
/// (parallax). The pictures repeat across, so they can slide for ever. A backend keeps each
/// picture as a texture and makes it again only when the layers change (GetVersion), so drawing
/// a frame costs a copy per layer and nothing is painted per frame. Layers given as a painter are
/// painted only when a renderer first asks for them (Paint): a run without a window never pays
/// for pictures nobody sees. With a reference height the layers keep their share of the screen on
/// any screen: a phone three times finer gets pictures painted finer, or drawn larger.
class Backdrop : public Component {
public:
    struct Layer {
        /// The picture; its width repeats seamlessly. Usually 1024 px across.
        PixelImage picture;
        /// Picture pixels per pixel of the reference screen (SetReferenceHeight): the picture is
        /// drawn at the screen's scale over this one, so a finer painting is not drawn larger.
        float scale = 1.0f;
        /// The picture's row that sits on the camera's horizon.
        int horizonRow = 0;
        /// Picture pixels the layer slides left per metre the camera travels along +x: about 1
        /// for mountains a few hundred metres off, 5 for hills at 80 m.
        float parallax = 0.0f;
        /// Drawn without blending (its alpha ignored): the first layer covers the whole frame.
        bool opaque = false;
        /// Rows from this one down are solid, and are drawn without blending even when the layer is
        /// not opaque: a software renderer copies them several times faster. Usually the row below
        /// the lowest crest; the picture's height when no row is solid.
        int solidFromRow = 0;
    };

    /// Where a layer lands this frame, in pixels from the top-left of a screen.
    struct Placement {
        /// Left edge of the first copy, −width < x ≤ 0; copies follow every picture width.
        float x = 0.0f;
        /// Top edge of the picture.
        float y = 0.0f;
    };

    using Layers = std::vector<Layer>;
    /// Makes the layers for a screen `screenScale` times the reference height (1 without one),
    /// when they are first needed. It may hand out a set it painted before.
    using Painter = std::function<std::shared_ptr<const Layers>(float screenScale)>;

    /// Replaces the layers (drawn first to last) and bumps the version.
    void SetLayers(Layers value);
    /// The layers will be the ones `value` makes when a renderer next asks for them (Paint), and
    /// again whenever the screen's scale changes.
    void SetPainter(Painter value);
    /// Runs the painter if it waits or the screen's scale changed since it last ran; a renderer
    /// calls it before drawing. The version changes only when the layers it brings are not the
    /// ones already held.
    void Paint(Vector2 screenSize);
    /// The layers as they stand: the last painted (none at first) while a painter waits.
    const Layers& GetLayers() const;
    /// Changes whenever the layers change, to a number no other backdrop had; 0 before the first.
    int GetVersion() const { return version; }

    /// The screen height, pixels, the layers are measured against: on a screen s times as tall
    /// they are drawn s times as large. 0, the default: a scale of 1 on every screen.
    void SetReferenceHeight(float pixels);
    /// The screen's height over the reference height; 1 without a reference height.
    float ScreenScale(Vector2 screenSize) const;
    /// Screen pixels per picture pixel of `layer` on a screen of `screenSize` pixels.
    float DrawScale(const Layer& layer, Vector2 screenSize) const;

    /// Where `layer` lands for `camera` on a screen of `screenSize` pixels, drawn `drawScale`
    /// screen pixels per picture pixel: its horizon row on the camera's horizon, slid by the
    /// camera's heading and its travel along x.
    static Placement Place(const Layer& layer, const Camera& camera, Vector2 screenSize, float drawScale = 1.0f);

private:
    std::shared_ptr<const Layers> layers;
    Painter painter;
    bool waiting = false;
    float paintedFor = 0.0f;
    float referenceHeight = 0.0f;
    int version = 0;
};

}  // namespace Platform
