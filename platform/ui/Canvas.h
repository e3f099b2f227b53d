#pragma once

#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector2.h"

namespace Platform {

/// A screen-overlay canvas. Its units are reference pixels (1080×1920 by default); the scale
/// factor maps them onto the real screen, matching the reference width or height, whichever
/// keeps the whole reference visible.
class Canvas : public Component {
public:
    /// Reference resolution in canvas units. Usually 1080×1920 (portrait).
    Vector2 referenceResolution{1080.0f, 1920.0f};

    /// Tells the canvas the real screen size in pixels; the canvas size follows its aspect.
    void SetScreenSize(Vector2 pixels);
    Vector2 GetScreenSize() const { return screenSize; }
    /// Canvas size in canvas units: the reference, stretched along one axis to the screen's aspect.
    Vector2 GetSize() const;
    /// Screen pixels per canvas unit.
    float GetScaleFactor() const;
    /// Converts between screen pixels (origin bottom-left) and canvas units.
    Vector2 ScreenToCanvas(Vector2 pixels) const { return pixels / GetScaleFactor(); }
    Vector2 CanvasToScreen(Vector2 units) const { return units * GetScaleFactor(); }

private:
    Vector2 screenSize{1080.0f, 1920.0f};
};

}  // namespace Platform
