/*
 * Stores a picture as packed bytes and converts single pixels to and from float colours, with
 * Offset checking the coordinates for both directions.
 */
#include "platform/render/PixelImage.h"

#include "platform/engine/Errors.h"
#include "platform/render/ScreenVertex.h"

#include <algorithm>

namespace Platform {

// Negative sizes become 0. The byte count uses the clamped members, so `width` and `height` must
// stay declared before `bytes`.
PixelImage::PixelImage(int w, int h)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0) {}

std::size_t PixelImage::Offset(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        Abort("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside a " + std::to_string(width) +
              " x " + std::to_string(height) + " picture.");
    }
    // Four bytes per pixel: in a picture 10 wide, (3, 2) starts at (2 * 10 + 3) * 4 = 92.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4u;
}

Color PixelImage::GetPixel(int x, int y) const {
    const std::size_t o = Offset(x, y);
    return {bytes[o] / 255.0f, bytes[o + 1] / 255.0f, bytes[o + 2] / 255.0f, bytes[o + 3] / 255.0f};
}

void PixelImage::SetPixel(int x, int y, Color color) {
    const std::size_t o = Offset(x, y);
    bytes[o] = ScreenVertex::ToByte(color.r);
    bytes[o + 1] = ScreenVertex::ToByte(color.g);
    bytes[o + 2] = ScreenVertex::ToByte(color.b);
    bytes[o + 3] = ScreenVertex::ToByte(color.a);
}

}  // namespace Platform
