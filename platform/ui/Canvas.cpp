/*
 * Derives the canvas's scale and size from the screen's.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace Platform {

void Canvas::SetScreenSize(Vector2 pixels) {
    if (pixels.x > 0.0f && pixels.y > 0.0f) screenSize = pixels;
}

float Canvas::GetScaleFactor() const {
    // By default a 1080×2400 screen gives min(1, 1.25) = 1, hence a 1080×2400 canvas.
    return std::min(screenSize.x / referenceResolution.x, screenSize.y / referenceResolution.y);
}

Vector2 Canvas::GetSize() const { return screenSize / GetScaleFactor(); }

}  // namespace Platform
