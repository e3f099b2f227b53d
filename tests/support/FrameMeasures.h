#pragma once

#include "platform/engine/Color.h"
#include "platform/render/PixelImage.h"

namespace Platform {
class SceneObject;
}

namespace TestSupport {

/// A box of image pixels, rows counted from the top.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

/// Where the rectangle of a canvas object is drawn in a frame `imageHeight` pixels high.
PixelBox DrawnBox(const Platform::SceneObject& object, int imageHeight);
/// Relative luminance of a colour as displays show it (sRGB), 0 (black) to 1 (white).
float RelativeLuminance(Platform::Color c);
/// Contrast ratio of two colours, 1 (none) to 21 (black on white).
float Contrast(Platform::Color a, Platform::Color b);
/// Hue in degrees, 0 to 360; 0 for greys.
float Hue(Platform::Color c);
/// Mean colour of the pixels in `box`, clipped to the image.
Platform::Color MeanColour(const Platform::PixelImage& image, const PixelBox& box);
/// Mean colour of a band `width` pixels wide running around `box`, `gap` pixels outside it.
Platform::Color MeanColourAround(const Platform::PixelImage& image, const PixelBox& box, int gap, int width);
/// Box around the pixels that two drawings of one frame (the same size), one with a thing and one
/// without it, differ in by more than `tolerance` in a channel: where the thing is drawn. Zero
/// size when they do not differ.
PixelBox ChangedBox(const Platform::PixelImage& with, const Platform::PixelImage& without, float tolerance = 0.04f);
/// How many pixels inside `box` (clipped to the images) the two drawings differ in.
int ChangedPixels(const Platform::PixelImage& with, const Platform::PixelImage& without, const PixelBox& box,
                  float tolerance = 0.04f);

}  // namespace TestSupport
