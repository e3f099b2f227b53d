/*
 * Converts points between screen pixels and canvas units, and turns a wanted pivot position into
 * an anchored position. Both conversions use the same per-axis factor from PixelsPerUnit, one
 * dividing by it and the other multiplying, so they undo each other. A caller placing an element
 * at a screen point runs ScreenToCanvas first and AnchoredPositionAt second.
 */
#include "screens/CanvasPlacement.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Velomire::UI {

namespace {

/// Screen pixels per canvas unit along each axis: the canvas's scale factor times its local scale.
Platform::Vector2 PixelsPerUnit(const Platform::Canvas& canvas) {
    const Platform::Vector3 local = canvas.GetTransform().GetLocalScale();
    const float factor = canvas.GetScaleFactor();
    return {factor * local.x, factor * local.y};
}

}  // namespace

Platform::Vector2 CanvasPlacement::PivotPoint(const Platform::RectTransform& rect) {
    // With min (100, 50), size (200, 80) and pivot (0.5, 0.5) the result is (200, 90).
    const Platform::RectTransform::Rect r = rect.GetCanvasRect();
    return {r.min.x + r.size.x * rect.pivot.x, r.min.y + r.size.y * rect.pivot.y};
}

Platform::Vector2 CanvasPlacement::AnchoredPositionAt(const Platform::RectTransform& rect,
                                                      Platform::Vector2 canvasPoint) {
    // The pivot sits at (anchor point + anchored position); the anchor point does not move.
    const Platform::Vector2 anchorPoint = PivotPoint(rect) - rect.GetAnchoredPosition();
    // A pivot at (200, 90) with anchored position (30, 10) gives the anchor point (170, 80), so
    // reaching (300, 100) takes (130, 20).
    return canvasPoint - anchorPoint;
}

Platform::Vector2 CanvasPlacement::ScreenToCanvas(const Platform::SceneObject& object, Platform::Vector3 screenPoint) {
    const auto* canvas = object.GetComponentInParent<Platform::Canvas>();
    if (!canvas) return {screenPoint.x, screenPoint.y};
    const Platform::Vector2 scale = PixelsPerUnit(*canvas);
    // Both scales must be non-zero. At a scale of 2, pixel 640 is canvas unit 320.
    return {screenPoint.x / scale.x, screenPoint.y / scale.y};
}

Platform::Vector2 CanvasPlacement::CanvasToScreen(const Platform::SceneObject& object, Platform::Vector2 canvasPoint) {
    const auto* canvas = object.GetComponentInParent<Platform::Canvas>();
    if (!canvas) return canvasPoint;
    const Platform::Vector2 scale = PixelsPerUnit(*canvas);
    return {canvasPoint.x * scale.x, canvasPoint.y * scale.y};
}

Platform::Vector2 CanvasPlacement::ScreenCentre(const Platform::SceneObject& object) {
    const auto* rect = object.GetComponent<Platform::RectTransform>();
    if (!rect) return {};
    const Platform::RectTransform::Rect r = rect->GetCanvasRect();
    // Uses the middle of the rectangle, wherever its pivot is.
    return CanvasToScreen(object, r.min + r.size * 0.5f);
}

}  // namespace Velomire::UI
