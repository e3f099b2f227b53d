#pragma once

#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace Platform {
class RectTransform;
class SceneObject;
}  // namespace Platform

namespace Velomire::UI {

/// Where interface elements are on the canvas. Our canvas draws an element where its rectangle
/// is, so "putting an element at a screen position" means moving its anchored position until its
/// pivot lies there. Canvas points are canvas units from the canvas's bottom-left corner; screen
/// points are pixels from the screen's bottom-left corner.
class CanvasPlacement {
public:
    CanvasPlacement() = delete;

    /// The rectangle's pivot as a canvas point.
    static Platform::Vector2 PivotPoint(const Platform::RectTransform& rect);
    /// The anchored position that would put the rectangle's pivot on `canvasPoint`.
    static Platform::Vector2 AnchoredPositionAt(const Platform::RectTransform& rect, Platform::Vector2 canvasPoint);
    /// A screen point (the canvas mapping's result, z ignored) as a canvas point of the canvas
    /// above `object`; the point unchanged when there is no canvas above.
    static Platform::Vector2 ScreenToCanvas(const Platform::SceneObject& object, Platform::Vector3 screenPoint);
    /// A canvas point of the canvas above `object` as a screen point; unchanged without a canvas.
    static Platform::Vector2 CanvasToScreen(const Platform::SceneObject& object, Platform::Vector2 canvasPoint);
    /// The screen point over the centre of the object's rectangle, or (0, 0) without a rectangle.
    static Platform::Vector2 ScreenCentre(const Platform::SceneObject& object);
};

}  // namespace Velomire::UI
