/*
 * Turns drawn frames into numbers a test can compare: where an object lands in the image, how
 * colours relate, and which pixels changed between two drawings. Boxes count rows from the top and
 * are half-open, so right and bottom lie one past the last pixel, and the loops here rely on that.
 * The two mean-colour functions share one accumulator that skips pixels outside the image, while
 * the two change functions share one per-channel test and need images of equal size.
 */
#include "support/FrameMeasures.h"

#include "screens/CanvasPlacement.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace TestSupport {

// Projects two opposite corners of the canvas rectangle to the screen and flips y, since screen
// points count up from the bottom. In a 1000 pixel high image, a rectangle spanning y 100 to 300
// gets top 700 and bottom 900. An object without a RectTransform gives an empty box.
PixelBox DrawnBox(const Platform::SceneObject& object, int imageHeight) {
    const auto* rect = object.GetComponent<Platform::RectTransform>();
    if (!rect) return {};
    const Platform::RectTransform::Rect r = rect->GetCanvasRect();
    const Platform::Vector2 a = Velomire::UI::CanvasPlacement::CanvasToScreen(object, r.min);
    const Platform::Vector2 b = Velomire::UI::CanvasPlacement::CanvasToScreen(object, r.Max());
    return {static_cast<int>(std::lround(std::min(a.x, b.x))),
            imageHeight - static_cast<int>(std::lround(std::max(a.y, b.y))),
            static_cast<int>(std::lround(std::max(a.x, b.x))),
            imageHeight - static_cast<int>(std::lround(std::min(a.y, b.y)))};
}

float RelativeLuminance(Platform::Color c) {
    // Undoes the sRGB curve before weighting, because the weights hold for linear light; a grey of
    // 0.5 comes out near 0.21, not 0.5.
    auto linear = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float Contrast(Platform::Color a, Platform::Color b) {
    const float la = RelativeLuminance(a);
    const float lb = RelativeLuminance(b);
    // Taking the larger luminance as numerator makes the argument order irrelevant; black on white
    // gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

float Hue(Platform::Color c) {
    const float hi = std::max({c.r, c.g, c.b});
    const float lo = std::min({c.r, c.g, c.b});
    const float d = hi - lo;
    // Greys have no spread between channels, so they leave here before the divisions by d.
    if (d <= 0.0f) return 0.0f;
    float h = 0.0f;
    if (hi == c.r) {
        h = std::fmod((c.g - c.b) / d, 6.0f);
    } else if (hi == c.g) {
        h = (c.b - c.r) / d + 2.0f;
    } else {
        h = (c.r - c.g) / d + 4.0f;
    }
    h *= 60.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5, then -30 degrees, which
    // wraps to 330.
    return h < 0.0f ? h + 360.0f : h;
}

namespace {

struct Sum {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    int n = 0;
    void Add(const Platform::PixelImage& image, int x, int y) {
        if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return;
        const Platform::Color c = image.GetPixel(x, y);
        r += c.r;
        g += c.g;
        b += c.b;
        ++n;
    }
    Platform::Color Mean() const {
        // With no pixel inside the image there is nothing to divide by, so black stands for an
        // empty mean.
        if (n == 0) return Platform::Color::Black();
        return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1.0f};
    }
};

}  // namespace

Platform::Color MeanColour(const Platform::PixelImage& image, const PixelBox& box) {
    Sum sum;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) sum.Add(image, x, y);
    }
    return sum.Mean();
}

Platform::Color MeanColourAround(const Platform::PixelImage& image, const PixelBox& box, int gap, int width) {
    Sum sum;
    const PixelBox outer{box.left - gap - width, box.top - gap - width, box.right + gap + width,
                         box.bottom + gap + width};
    const PixelBox inner{box.left - gap, box.top - gap, box.right + gap, box.bottom + gap};
    for (int y = outer.top; y < outer.bottom; ++y) {
        for (int x = outer.left; x < outer.right; ++x) {
            // Skips the box and its gap so that just the band is summed. For a box spanning 10 to
            // 20 with gap 2 and width 3, outer spans 5 to 25 and inner 8 to 22.
            if (x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom) continue;
            sum.Add(image, x, y);
        }
    }
    return sum.Mean();
}

namespace {

bool Differs(const Platform::PixelImage& a, const Platform::PixelImage& b, int x, int y, float tolerance) {
    const Platform::Color p = a.GetPixel(x, y);
    const Platform::Color q = b.GetPixel(x, y);
    return std::fabs(p.r - q.r) > tolerance || std::fabs(p.g - q.g) > tolerance || std::fabs(p.b - q.b) > tolerance;
}

}  // namespace

PixelBox ChangedBox(const Platform::PixelImage& with, const Platform::PixelImage& without, float tolerance) {
    // Starts inside out so the first differing pixel sets all four edges: a lone one at (7, 4)
    // gives 7, 4, 8, 5. If none differs, right stays 0 and the final test returns an empty box.
    PixelBox box{with.GetWidth(), with.GetHeight(), 0, 0};
    for (int y = 0; y < with.GetHeight(); ++y) {
        for (int x = 0; x < with.GetWidth(); ++x) {
            if (!Differs(with, without, x, y, tolerance)) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    return box.right > box.left ? box : PixelBox{};
}

int ChangedPixels(const Platform::PixelImage& with, const Platform::PixelImage& without, const PixelBox& box,
                  float tolerance) {
    int count = 0;
    for (int y = std::max(0, box.top); y < std::min(with.GetHeight(), box.bottom); ++y) {
        for (int x = std::max(0, box.left); x < std::min(with.GetWidth(), box.right); ++x)
            count += Differs(with, without, x, y, tolerance);
    }
    return count;
}

}  // namespace TestSupport
