#include "platform/ui/CanvasSpace.h"

#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace Platform {

CanvasSpace::Affine CanvasSpace::Compose(const Affine& parent, const SceneObject& child, Vector2 pivot) {
    const Transform& transform = child.GetTransform();
    const Vector3 s = transform.GetLocalScale();
    const Quaternion q = transform.GetLocalRotation();
    Vector2 turnX{1.0f, 0.0f};
    Vector2 turnY{0.0f, 1.0f};
    if (!(q == Quaternion::Identity())) {
        const Vector3 x = q * Vector3{1.0f, 0.0f, 0.0f};
        const Vector3 y = q * Vector3{0.0f, 1.0f, 0.0f};
        turnX = {x.x, x.y};
        turnY = {y.x, y.y};
    }
    // The child's own map about its pivot: p -> TS p + (I - TS) pivot, with T its turn and S its
    // scale. The translation is grouped as (parent x (I - TS)) x pivot so that an unturned tree
    // gives exactly the per-axis "scale x (1 - s) x pivot" its rectangles have always had.
    const Vector2 cx = turnX * s.x;
    const Vector2 cy = turnY * s.y;
    const Vector2 kx = parent.Linear({1.0f - cx.x, -cx.y});
    const Vector2 ky = parent.Linear({-cy.x, 1.0f - cy.y});
    Affine a;
    a.x = parent.Linear(cx);
    a.y = parent.Linear(cy);
    a.offset = {kx.x * pivot.x + ky.x * pivot.y + parent.offset.x, kx.y * pivot.x + ky.y * pivot.y + parent.offset.y};
    return a;
}

CanvasSpace::Box CanvasSpace::Element::ScreenBox() const {
    const Vector2 a = ToScreen(rect.min);
    const Vector2 b = ToScreen(rect.Max());
    Box box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (IsAxisAligned()) return box;
    for (const Vector2 corner : {ToScreen({rect.min.x, rect.Max().y}), ToScreen({rect.Max().x, rect.min.y})}) {
        box.left = std::min(box.left, corner.x);
        box.right = std::max(box.right, corner.x);
        box.bottom = std::min(box.bottom, corner.y);
        box.top = std::max(box.top, corner.y);
    }
    return box;
}

Vector2 CanvasSpace::Element::Scale() const {
    if (IsAxisAligned()) return {std::fabs(affine.x.x), std::fabs(affine.y.y)};
    return {affine.x.Length(), affine.y.Length()};
}

Vector2 CanvasSpace::Element::PixelScale() const {
    if (IsAxisAligned()) return {std::fabs(affine.x.x) * unitsToPixels.x, std::fabs(affine.y.y) * unitsToPixels.y};
    return {Vector2{affine.x.x * unitsToPixels.x, affine.x.y * unitsToPixels.y}.Length(),
            Vector2{affine.y.x * unitsToPixels.x, affine.y.y * unitsToPixels.y}.Length()};
}

CanvasSpace::Frame CanvasSpace::Element::ScreenFrame() const {
    Frame frame;
    frame.centre = ToScreen(rect.min + rect.size * 0.5f);
    frame.axisX = Vector2{affine.x.x * unitsToPixels.x, affine.x.y * unitsToPixels.y}.Normalized();
    frame.axisY = Vector2{affine.y.x * unitsToPixels.x, affine.y.y * unitsToPixels.y}.Normalized();
    // A negative scale moves and sizes an element but never mirrors its picture or label, turned
    // or not; the rectangle covers the same pixels either way.
    if (frame.axisX.x * frame.axisY.y - frame.axisX.y * frame.axisY.x < 0.0f) frame.axisX = -frame.axisX;
    const Vector2 pixelScale = PixelScale();
    frame.half = {std::fabs(rect.size.x) * pixelScale.x * 0.5f, std::fabs(rect.size.y) * pixelScale.y * 0.5f};
    return frame;
}

bool CanvasSpace::Element::Contains(Vector2 p, float margin) const {
    if (IsAxisAligned()) {
        // The very box the renderer fills, compared in the same pixels.
        const Box box = ScreenBox();
        return box.HasArea() && p.x >= box.left - margin && p.x <= box.right + margin && p.y >= box.bottom - margin &&
               p.y <= box.top + margin;
    }
    const Frame frame = ScreenFrame();
    const float det = frame.axisX.x * frame.axisY.y - frame.axisX.y * frame.axisY.x;
    // Sheared flat (a turned child of a squashed parent can be): drawn as a line, pressed nowhere.
    if (!(frame.half.x > 0.0f && frame.half.y > 0.0f && std::fabs(det) > 1e-6f)) return false;
    const Vector2 d = p - frame.centre;
    const float along = (d.x * frame.axisY.y - frame.axisY.x * d.y) / det;
    const float across = (frame.axisX.x * d.y - d.x * frame.axisX.y) / det;
    return std::fabs(along) <= frame.half.x + margin && std::fabs(across) <= frame.half.y + margin;
}

float CanvasSpace::RimPixels(const Element& element, const Image& image) {
    if (!image.GetSprite().empty()) return 0.0f;
    const float rim = image.GetOutlineWidth() * element.PixelScale().y;
    return rim > 0.0f ? rim : 0.0f;
}

}  // namespace Platform
