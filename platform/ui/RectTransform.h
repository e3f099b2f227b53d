#pragma once

#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector2.h"

namespace Platform {

/// The interface rectangle of a canvas object, in canvas units (pixels of the 1080×1920 reference,
/// origin bottom-left). The rectangle sits between its anchors in the parent rectangle, offset by
/// the anchored position and widened by the size delta; the pivot is the point (0..1 of the
/// rectangle) that the anchored position places.
class RectTransform : public Component {
public:
    /// Lower-left anchor as a fraction of the parent rectangle. (0.5, 0.5) centres.
    Vector2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor as a fraction of the parent rectangle.
    Vector2 anchorMax{0.5f, 0.5f};
    /// The rectangle's own reference point, 0..1 of its size. (0.5, 0.5) is its centre.
    Vector2 pivot{0.5f, 0.5f};

    Vector2 GetAnchoredPosition() const { return anchoredPosition; }
    void SetAnchoredPosition(Vector2 p) { anchoredPosition = p; }
    /// Size beyond the span of the anchors, canvas units. With equal anchors this is the size.
    Vector2 GetSizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vector2 s) { sizeDelta = s; }

    /// The rectangle in its parent's rectangle space: lower-left corner and size.
    struct Rect {
        Vector2 min;
        Vector2 size;
        Vector2 Max() const { return min + size; }
        bool Contains(Vector2 p) const {
            return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
        }
    };
    /// Lays the rectangle into a parent rectangle (both in canvas units).
    Rect Layout(const Rect& parent) const;
    /// The rectangle in canvas units, walking up the RectTransforms of the parents to the canvas
    /// (ancestors with neither pass their parent's rectangle on).
    Rect GetCanvasRect() const;
    /// Width and height the rectangle has once laid out into its parent.
    Vector2 GetRectSize() const { return GetCanvasRect().size; }

private:
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};
};

}  // namespace Platform
