#pragma once

#include "platform/engine/Color.h"
#include "platform/render/Backdrop.h"

#include <vector>

namespace Velomire {

/// Paints the scenery behind the track, in a level's colours, as backdrop layers: a far layer
/// (sky gradient, clouds, two mountain ranges in flat-shaded facets, meadows down to the bottom
/// of the frame) and a nearer one (rolling hills with low-poly trees) that slides faster.
/// Everything repeats every picture width, so the layers can slide for ever.
class SceneryPainter {
public:
    /// The colours of one scheme the scenery is painted from.
    struct Colours {
        Platform::Color skyTop;
        Platform::Color skyBottom;
        Platform::Color fog;
        /// The road's front face: earth.
        Platform::Color earth;
        /// The road's top: grass.
        Platform::Color grass;
    };

    /// The screen height the layers are measured against: on a taller screen they are painted
    /// (or drawn) larger by the same share, so they keep their place in the view.
    static constexpr float ReferenceHeight = 960.0f;
    /// Sizes on that screen, pixels. Width of every layer's picture: it repeats across.
    static constexpr int Width = 1024;
    /// The far layer covers every horizon the framings put on a 960-pixel-tall screen (from the
    /// top edge down to the middle).
    static constexpr int FarHeight = 1440;
    static constexpr int FarHorizon = 480;
    static constexpr int NearHeight = 230;
    static constexpr int NearHorizon = 150;
    /// Pixels per metre the camera travels: far mountains, then the hills.
    static constexpr float FarParallax = 1.0f;
    static constexpr float NearParallax = 5.0f;
    /// The finest painting: twice the reference covers a 1080x1920 screen pixel for pixel; finer
    /// screens draw it larger. Painting takes the square of the scale in time and memory (a far
    /// layer of 24 MB at 2), and a phone's textures may be no taller than 4096 px.
    static constexpr float MaxScale = 2.0f;

    SceneryPainter() = delete;

    /// The scale to paint at for a screen `screenScale` times the reference height: that scale in
    /// steps of a quarter (a window being resized does not paint each size), at most MaxScale.
    static float PaintScale(float screenScale);
    /// The layers painted `scale` times the reference sizes (see PaintScale).
    static std::vector<Platform::Backdrop::Layer> Paint(const Colours& colours, float scale = 1.0f);
};

}  // namespace Velomire
