#pragma once

#include "platform/engine/Quaternion.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

class Image;

/// Where the elements of a canvas land on the screen. The renderer draws from this walk and the
/// event system hit-tests from it, so what is drawn and what can be pressed are one shape.
///
/// Each object with a RectTransform is laid out into its parent's rectangle (anchors, pivot,
/// anchored position, size delta), then its local scale (x, y) and its turn about z scale and turn
/// it and everything below it about its pivot, and the canvas maps its units onto the screen's
/// pixels. A turn about x or y shows as the flat overlay would show it seen head-on: squashed.
/// Screen pixels here have their origin at the bottom-left, like canvas units and pointer input.
class CanvasSpace {
public:
    /// A map of the plane, p' = column x × p.x + column y × p.y + offset.
    struct Affine {
        Vector2 x{1.0f, 0.0f};
        Vector2 y{0.0f, 1.0f};
        Vector2 offset;

        Vector2 Linear(Vector2 p) const { return {x.x * p.x + y.x * p.y, x.y * p.x + y.y * p.y}; }
        Vector2 Apply(Vector2 p) const {
            const Vector2 l = Linear(p);
            return {l.x + offset.x, l.y + offset.y};
        }
        /// Neither turned nor sheared: it only scales and moves along each axis.
        bool IsAxisAligned() const { return x.y == 0.0f && y.x == 0.0f; }
    };

    /// An axis-aligned box in screen pixels.
    struct Box {
        float left = 0.0f;
        float bottom = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        bool HasArea() const { return right > left && top > bottom; }
    };

    /// A drawn rectangle in screen pixels: its centre, the directions of its own width and height
    /// (unit length; a turn, never a mirror) and half its width and height along them.
    struct Frame {
        Vector2 centre;
        Vector2 axisX{1.0f, 0.0f};
        Vector2 axisY{0.0f, 1.0f};
        Vector2 half;
    };

    /// One laid-out element of a canvas.
    struct Element {
        const SceneObject& object;
        /// The rectangle laid out in canvas units, before any scale or turn.
        RectTransform::Rect rect;
        /// Canvas units to canvas units: the scales and turns of the element and its ancestors.
        Affine affine;
        /// Screen pixels per canvas unit along each axis.
        Vector2 unitsToPixels;

        bool IsAxisAligned() const { return affine.IsAxisAligned(); }
        /// A point of the element's rectangle space in screen pixels.
        Vector2 ToScreen(Vector2 canvasPoint) const {
            const Vector2 p = affine.Apply(canvasPoint);
            return {p.x * unitsToPixels.x, p.y * unitsToPixels.y};
        }
        /// The bounds of the drawn rectangle; exactly the rectangle when it is axis-aligned.
        Box ScreenBox() const;
        Frame ScreenFrame() const;
        /// How much the scales above and on the element stretch its own width and height.
        Vector2 Scale() const;
        /// Screen pixels per unit of the element's own width and height, scales included.
        Vector2 PixelScale() const;
        /// Whether a screen point lies on the drawn rectangle grown by `margin` pixels on every
        /// side; edges count. A rectangle of no area holds nothing, whatever the margin.
        bool Contains(Vector2 screenPoint, float margin = 0.0f) const;
    };

    /// Calls `visit(const Element&)` for every active object with a RectTransform under an active,
    /// enabled canvas, mapped onto a screen of `screenSize` pixels, in draw order: depth-first, a
    /// parent before its children, an earlier sibling before a later one. Plain objects between
    /// rectangles group without scaling or turning anything, as the layout passes over them; a
    /// canvas among them is left to its own walk.
    template <typename Visit>
    static void Walk(const Canvas& canvas, Vector2 screenSize, Visit&& visit);

    /// Width in pixels of the rim drawn round an image: its outline in the element's own units,
    /// measured along its height; pictures are drawn without one.
    static float RimPixels(const Element& element, const Image& image);

private:
    template <typename Visit>
    static void Descend(const SceneObject& object, const RectTransform::Rect& parentRect, const Affine& parent,
                        Vector2 unitsToPixels, Visit& visit);
    /// The parent's map followed by the child's own scale and turn about its pivot.
    static Affine Compose(const Affine& parent, const SceneObject& child, Vector2 pivot);
};

template <typename Visit>
void CanvasSpace::Walk(const Canvas& canvas, Vector2 screenSize, Visit&& visit) {
    if (!canvas.IsActiveAndEnabled()) return;
    const Vector2 size = canvas.GetSize();
    if (!(size.x > 0.0f && size.y > 0.0f && screenSize.x > 0.0f && screenSize.y > 0.0f)) return;
    Descend(canvas.GetObject(), {{0.0f, 0.0f}, size}, Affine{}, {screenSize.x / size.x, screenSize.y / size.y}, visit);
}

template <typename Visit>
void CanvasSpace::Descend(const SceneObject& object, const RectTransform::Rect& parentRect, const Affine& parent,
                          Vector2 unitsToPixels, Visit& visit) {
    for (const auto& childPtr : object.GetChildren()) {
        const SceneObject& child = *childPtr;
        if (!child.IsActiveInHierarchy()) continue;
        const RectTransform* rectTransform = child.GetComponent<RectTransform>();
        if (!rectTransform) {
            if (!child.GetComponent<Canvas>()) Descend(child, parentRect, parent, unitsToPixels, visit);
            continue;
        }
        const RectTransform::Rect r = rectTransform->Layout(parentRect);
        const Vector2 pivot{r.min.x + r.size.x * rectTransform->pivot.x, r.min.y + r.size.y * rectTransform->pivot.y};
        const Element element{child, r, Compose(parent, child, pivot), unitsToPixels};
        visit(element);
        Descend(child, r, element.affine, unitsToPixels, visit);
    }
}

}  // namespace Platform
