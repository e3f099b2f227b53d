/*
 * Paints the scenery as two pictures: a solid far layer with sky, clouds, mountains and meadow,
 * and a near layer with hills and conifers. Paint runs PaintFar and PaintNear and records where
 * each horizon lies. Both painters work from back to front, since a later Put covers an earlier
 * one, and take their shapes from a seeded Dice, so the order of draws is part of the picture.
 * Sizes are given in reference pixels and multiplied by the scale.
 */
#include "game/camera/SceneryPainter.h"

#include "platform/engine/Color.h"
#include "platform/engine/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Velomire {

namespace {

using Platform::Color;
using Platform::PixelImage;

// A fixed sequence of numbers in [0, 1): the same scenery every run.
class Dice {
public:
    // The added 1 gives seed 0 a state of 1; a xorshift generator can never leave zero.
    explicit Dice(std::uint32_t seed) : state(seed * 2654435761u + 1u) {}
    float Next() { return static_cast<float>(Platform::XorShift32(state) % 100000u) / 100000.0f; }
    float Between(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    std::uint32_t state;
};

// Factors above 1 brighten, so channels are capped: 0.9 × 1.18 would be 1.062 and becomes 1. Alpha
// is not scaled.
Color Scale(Color c, float f) {
    return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

Color Opaque(Color c) { return {c.r, c.g, c.b, 1.0f}; }

void Put(PixelImage& image, int x, int y, Color c) {
    const int w = image.GetWidth();
    if (y < 0 || y >= image.GetHeight()) return;
    // Columns wrap while rows are clipped, so a shape crossing one side edge continues at the
    // other and the picture repeats without a seam. In a width of 100, x = -3 lands on 97.
    x = ((x % w) + w) % w;
    std::uint8_t* p = &image.GetBytes()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4];
    const auto byte = [](float v) { return Platform::ToByte(v); };
    if (c.a >= 1.0f) {
        p[0] = byte(c.r);
        p[1] = byte(c.g);
        p[2] = byte(c.b);
        p[3] = 255;
        return;
    }
    // Over what is there already, keeping the picture's own coverage.
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    const float under = p[3] / 255.0f;
    // Standard "over" blending: a cloud pixel of alpha 0.92 on a solid one gives 0.92 + 1 × 0.08 =
    // 1, so the sky stays solid and keeps 8% of its colour.
    const float out = a + under * (1.0f - a);
    // Nothing over nothing; going on would divide by zero in mix.
    if (out <= 0.0f) return;
    const auto mix = [&](std::uint8_t old, float v) { return byte((v * a + old / 255.0f * under * (1.0f - a)) / out); };
    p[0] = mix(p[0], c.r);
    p[1] = mix(p[1], c.g);
    p[2] = mix(p[2], c.b);
    p[3] = byte(out);
}

// A ridge line repeating every `width` pixels: straight facets between peaks and valleys, so it
// reads as low-poly. Heights in pixels above the horizon.
struct Ridge {
    std::vector<float> x;
    std::vector<float> h;

    float At(float px, int width) const {
        // fmod keeps the sign of its first argument, hence the second round: -1 in a width of 100
        // becomes 99.
        px = std::fmod(std::fmod(px, static_cast<float>(width)) + width, static_cast<float>(width));
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            if (px <= x[i + 1]) return h[i] + (h[i + 1] - h[i]) * (px - x[i]) / (x[i + 1] - x[i]);
        }
        return h.back();
    }
    /// Rising (+1) or falling (−1) at px, to light the facets facing the sun.
    float Slope(float px, int width) const { return At(px + 1.0f, width) - At(px, width); }
};

// Places peaks and valleys in turn, on average half a `spacing` apart. For low 70 and high 190,
// peaks fall between 130 and 190 and valleys between 35 and 70.
Ridge MakeRidge(Dice& dice, int width, float spacing, float low, float high) {
    Ridge ridge;
    float x = 0.0f;
    bool peak = true;
    const float first = dice.Between(low, high);
    // Stopping 0.6 of a spacing early keeps the closing facet from becoming a sliver.
    while (x < width - spacing * 0.6f) {
        ridge.x.push_back(x);
        ridge.h.push_back(x == 0.0f ? first
                                    : (peak ? dice.Between((low + high) * 0.5f, high) : dice.Between(low * 0.5f, low)));
        x += spacing * dice.Between(0.35f, 0.65f);
        peak = !peak;
    }
    ridge.x.push_back(static_cast<float>(width));
    // Ending at the starting height lets the ridge join itself where the picture repeats.
    ridge.h.push_back(first);
    return ridge;
}

// The meadow below the horizon, `below` pixels down in a picture painted `scale` times the
// reference: hazy far off, greener near, with faint bands that widen towards the viewer.
Color Meadow(const SceneryPainter::Colours& c, int below, float scale) {
    // Back to reference pixels, so haze and bands fall in the same places at every paint scale.
    const float at = static_cast<float>(below) / scale;
    const float t = std::clamp(at / 700.0f, 0.0f, 1.0f);
    const Color haze = Color::Lerp(c.fog, Scale(c.grass, 0.7f), 0.4f);
    Color ground = Color::Lerp(haze, Color::Lerp(Scale(c.grass, 0.5f), c.fog, 0.15f), std::sqrt(t));
    // The square root stretches the wave with distance: the shade changes at about 1.8, 9.1, 19.4
    // and 32.5 reference pixels, each band wider than the last.
    const float band = std::sin(std::sqrt(at + 4.0f) * 2.6f);
    ground = Scale(ground, band > 0.0f ? 1.02f : 0.985f);
    return Opaque(ground);
}

void PaintCloud(PixelImage& image, Dice& dice, float cx, float cy, Color colour, float scale) {
    // Three to five puffs, so the division by puffs - 1 below is never by zero.
    const int puffs = 3 + static_cast<int>(dice.Next() * 3.0f);
    const float span = dice.Between(60.0f, 120.0f) * scale;
    for (int k = 0; k < puffs; ++k) {
        const float px = cx + (static_cast<float>(k) / (puffs - 1) - 0.5f) * span;
        const float r = dice.Between(16.0f, 30.0f) * scale * (k == 0 || k == puffs - 1 ? 0.75f : 1.0f);
        const float py = cy - r * 0.4f;
        // Octagons: round enough, and in keeping with the faceted hills.
        for (int y = static_cast<int>(py - r); y <= static_cast<int>(cy); ++y) {
            for (int x = static_cast<int>(px - r); x <= static_cast<int>(px + r); ++x) {
                const float dx = std::fabs(x - px);
                const float dy = std::fabs(y - py);
                // 0.414 is the tangent of 22.5°: the first two tests bound an octagon with corners
                // 1.08 r out on the axes and diagonals, and the last two trim the axis corners to
                // r.
                if (dx + dy * 0.414f > r * 1.08f || dy + dx * 0.414f > r * 1.08f || dx > r || dy > r) continue;
                // The centre sits 0.4 r above the flat base at cy, so only the lowest 0.1 r is
                // shaded.
                const Color shade = y > py + r * 0.3f ? Scale(colour, 0.94f) : colour;
                Put(image, x, y, shade);
            }
        }
    }
}

// A size on the reference screen, in pixels of a picture painted `scale` times finer.
int Scaled(int pixels, float scale) { return static_cast<int>(std::lround(static_cast<float>(pixels) * scale)); }

PixelImage PaintFar(const SceneryPainter::Colours& c, float scale) {
    const int w = Scaled(SceneryPainter::Width, scale);
    const int h = Scaled(SceneryPainter::FarHeight, scale);
    const int horizon = Scaled(SceneryPainter::FarHorizon, scale);
    PixelImage image(w, h);
    for (int y = 0; y < h; ++y) {
        Color row;
        if (y < horizon) {
            // The exponent holds the top colour longer: halfway down, t is about 0.38 rather than
            // 0.5.
            const float t = std::pow(static_cast<float>(y) / horizon, 1.4f);
            row = Opaque(Color::Lerp(c.skyTop, c.skyBottom, t));
        } else {
            row = Meadow(c, y - horizon, scale);
        }
        for (int x = 0; x < w; ++x) Put(image, x, y, row);
    }

    // Clouds and both ridges share this sequence, so one more draw for a cloud also reshapes the
    // mountains.
    Dice dice(7);
    const Color cloud = Color::Lerp({1.0f, 1.0f, 1.0f, 1.0f}, c.skyBottom, 0.18f);
    for (int k = 0; k < 7; ++k) {
        PaintCloud(image, dice, (static_cast<float>(k) + dice.Between(0.1f, 0.6f)) * w / 7.0f,
                   horizon - dice.Between(290.0f, 440.0f) * scale, Color{cloud.r, cloud.g, cloud.b, 0.92f}, scale);
    }

    // Two ranges, the farther paler: fog swallows distance.
    const Color farRock = Color::Lerp(c.fog, Color::Lerp(c.skyTop, c.earth, 0.5f), 0.42f);
    const Color nearRock = Color::Lerp(c.fog, Color::Lerp(c.grass, c.earth, 0.45f), 0.55f);
    const Ridge far = MakeRidge(dice, w, 150.0f * scale, 70.0f * scale, 190.0f * scale);
    const Ridge near = MakeRidge(dice, w, 110.0f * scale, 30.0f * scale, 95.0f * scale);
    const int foot = horizon + Scaled(2, scale);
    // The far range goes first, so the near one covers it where they overlap.
    for (const auto& [ridge, rock] : {std::pair{&far, farRock}, std::pair{&near, nearRock}}) {
        for (int x = 0; x < w; ++x) {
            const float top = ridge->At(static_cast<float>(x), w);
            const Color face = Opaque(Scale(rock, ridge->Slope(static_cast<float>(x), w) > 0.0f ? 1.1f : 0.9f));
            for (int y = static_cast<int>(horizon - top); y < foot; ++y) Put(image, x, y, face);
        }
    }
    return image;
}

PixelImage PaintNear(const SceneryPainter::Colours& c, float scale) {
    const int w = Scaled(SceneryPainter::Width, scale);
    const int h = Scaled(SceneryPainter::NearHeight, scale);
    const int horizon = Scaled(SceneryPainter::NearHorizon, scale);
    PixelImage image(w, h);
    Dice dice(23);
    // Valleys go no lower than half of 22, that is 11 reference pixels above the horizon. Paint
    // declares the layer solid from 8 above it, so a low bound under 16 here would break that
    // promise.
    const Ridge hills = MakeRidge(dice, w, 190.0f * scale, 22.0f * scale, 70.0f * scale);
    const Color hill = Color::Lerp(Scale(c.grass, 0.82f), c.fog, 0.22f);
    for (int x = 0; x < w; ++x) {
        const float top = hills.At(static_cast<float>(x), w);
        const Color lit = Opaque(Scale(hill, hills.Slope(static_cast<float>(x), w) > 0.0f ? 1.07f : 0.93f));
        for (int y = static_cast<int>(horizon - top); y < h; ++y) {
            // The facets catch the light along the crest only; the body of the hill is one colour.
            const float fromCrest = static_cast<float>(y) - (horizon - top);
            const Color face = Color::Lerp(lit, Opaque(hill), std::clamp(fromCrest / (26.0f * scale), 0.0f, 1.0f));
            // The hills' feet melt into the meadow of the far layer beneath, row for row.
            const float below = static_cast<float>(y - horizon);
            // Runs from 0 at the horizon towards 1 at the bottom row, where the hill has almost
            // wholly become meadow.
            const float t = std::clamp(below / static_cast<float>(h - horizon), 0.0f, 1.0f);
            Put(image, x, y, below > 0.0f ? Opaque(Color::Lerp(face, Meadow(c, y - horizon, scale), t)) : face);
        }
    }

    // Low-poly conifers on the hills: a lit and a shaded half, on a short trunk.
    const Color needles = Color::Lerp(Scale(c.grass, 0.5f), c.fog, 0.12f);
    const Color trunk = Color::Lerp(Scale(c.earth, 0.7f), c.fog, 0.12f);
    const int trunkHalf = std::max(1, Scaled(1, scale));
    for (float x = 6.0f * scale; x < w - 6.0f * scale; x += dice.Between(14.0f, 46.0f) * scale) {
        const float height = dice.Between(22.0f, 44.0f) * scale;
        const float half = height * dice.Between(0.28f, 0.36f);
        // Set a little below the crest, so each tree stands on the hill's face and not on its
        // outline.
        const float base = horizon - hills.At(x, w) + dice.Between(2.0f, 14.0f) * scale;
        for (int y = static_cast<int>(base - 5.0f * scale); y < static_cast<int>(base); ++y) {
            for (int dx = -trunkHalf; dx <= trunkHalf; ++dx) Put(image, static_cast<int>(x) + dx, y, Opaque(trunk));
        }
        // With scale 1, base 200 and height 30, the trunk fills rows 195 to 199 and the needles
        // rows 166 to 195; the shared row is painted over by the needles, leaving no gap.
        const float tip = base - 4.0f * scale - height;
        for (int y = static_cast<int>(tip); y < static_cast<int>(base - 4.0f * scale); ++y) {
            // Grows from 0 at the tip to `half` at the bottom. A first row just above the tip
            // gives a small negative reach that truncates to 0, a single pixel.
            const float reach = half * (y - tip) / height;
            for (int dx = static_cast<int>(-reach); dx <= static_cast<int>(reach); ++dx) {
                // The left half is lit, matching the hills, whose facets are lighter where they
                // rise to the right and so face left.
                Put(image, static_cast<int>(x) + dx, y, Opaque(Scale(needles, dx < 0 ? 1.18f : 0.86f)));
            }
        }
    }
    return image;
}

}  // namespace

float SceneryPainter::PaintScale(float screenScale) {
    // Written as a negated test so that NaN, like zero and negatives, gives 1.
    if (!(screenScale > 0.0f)) return 1.0f;
    // Rounds to quarter steps, so nearby screen sizes share one scale: 1.3 gives 1.25. The lower
    // clamp matters for tiny inputs, as 0.05 would round to 0.
    return std::clamp(std::round(screenScale * 4.0f) / 4.0f, 0.25f, MaxScale);
}

std::vector<Platform::Backdrop::Layer> SceneryPainter::Paint(const Colours& colours, float scale) {
    if (!(scale > 0.0f)) scale = 1.0f;
    std::vector<Platform::Backdrop::Layer> layers(2);
    for (Platform::Backdrop::Layer& layer : layers) layer.scale = scale;
    layers[0].picture = PaintFar(colours, scale);
    // Rounded by the same Scaled call as in PaintFar, so the recorded row is the one painted as
    // the horizon.
    layers[0].horizonRow = Scaled(FarHorizon, scale);
    // Grows with the scale because the picture's pixels are that much finer.
    layers[0].parallax = FarParallax * scale;
    layers[0].opaque = true;
    layers[1].picture = PaintNear(colours, scale);
    layers[1].horizonRow = Scaled(NearHorizon, scale);
    layers[1].parallax = NearParallax * scale;
    layers[1].opaque = false;
    // Below the lowest valley between the hills every pixel is solid.
    layers[1].solidFromRow = Scaled(NearHorizon - 8, scale);
    return layers;
}

}  // namespace Velomire
