/*
 * Places an interface rectangle from its anchors, pivot, offset and size delta, resolving its
 * ancestors recursively up to the canvas; nothing is cached, so a call sees the current values.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"

namespace Platform {

RectTransform::Rect RectTransform::Layout(const Rect& parent) const {
    Vector2 lo{parent.min.x + parent.size.x * anchorMin.x, parent.min.y + parent.size.y * anchorMin.y};
    Vector2 hi{parent.min.x + parent.size.x * anchorMax.x, parent.min.y + parent.size.y * anchorMax.y};
    // Anchors at 0 and 1 in a 1000-wide parent with a size delta of -40 give a width of 960; with
    // pivot 0.5 and no offset the left edge is 500 - 480 = 20.
    Vector2 size = (hi - lo) + sizeDelta;
    Vector2 anchorPoint{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    Vector2 pivotPosition = anchorPoint + anchoredPosition;
    return {{pivotPosition.x - size.x * pivot.x, pivotPosition.y - size.y * pivot.y}, size};
}

RectTransform::Rect RectTransform::GetCanvasRect() const {
    // Plain objects between two rectangles (grouping nodes) pass their parent's rectangle on.
    for (const SceneObject* parent = GetObject().GetParent(); parent; parent = parent->GetParent()) {
        if (const Canvas* canvas = parent->GetComponent<Canvas>()) return Layout({{0.0f, 0.0f}, canvas->GetSize()});
        if (const RectTransform* parentRect = parent->GetComponent<RectTransform>()) {
            return Layout(parentRect->GetCanvasRect());
        }
    }
    // With no canvas or rectangle above, anchors and offset are ignored.
    return {{0.0f, 0.0f}, sizeDelta};
}

}  // namespace Platform
