#pragma once

#include "framework/core/Base.h"

#include "platform/engine/Vector3.h"

#include <vector>

namespace Platform {
class Camera;
class Canvas;
class RectTransform;
}  // namespace Platform

namespace Quarnix::UI {

class CanvasElement;

/// Sits on the interface canvas and starts its screens up: when it is created it gathers every
/// CanvasElement below it (inactive ones included, in hierarchy order) and, for each, switches
/// it on (running its creation step if it never ran), lets it Subscribe and switches it off
/// again, so every screen starts hidden and subscribed before any bus event of the scene is
/// raised. When it is destroyed it lets each Unsubscribe.
///
/// The scene builds the screens first and adds the manager last (or builds the canvas switched
/// off). On a canvas whose tree is switched on in one go (a template copy), the engine creates
/// parents before children, so a screen's own creation step then waits for its first Show.
class CanvasManager : public Core::Base {
public:
    ~CanvasManager() override;

    /// The canvas on the manager's own object.
    Platform::Canvas* Canvas() const { return canvas; }
    /// The rectangle transform on the canvas's object, or nullptr when it carries none: the
    /// canvas's own size and scale factor drive the mapping either way.
    Platform::RectTransform* CanvasRectTransform() const { return rectTransform; }
    /// The elements gathered at start-up, in hierarchy order.
    const std::vector<CanvasElement*>& GetCanvasElements() const { return canvasElements; }

    /// The position on the canvas's screen over a world point seen through `camera`: the point's
    /// viewport position (0..1 from the bottom-left, not clamped) times the canvas size times the
    /// canvas scale, z = 0. The canvas is a screen overlay, so its scale is its scale factor (screen
    /// pixels per canvas unit) times its object's local scale (usually 1): the result is in screen
    /// pixels from the bottom-left corner. The view's centre gives half the scaled canvas size.
    Platform::Vector3 GetRectWorldSpacePositionFromWorldSpacePoint(const Platform::Camera& camera,
                                                                   Platform::Vector3 point) const;

protected:
    /// Finds the canvas and starts every element up. A manager without a Canvas on its object is
    /// a set-up error (std::logic_error naming the object).
    void OnCreate() override;
    /// Lets every gathered element Unsubscribe.
    void OnDestroy() override;

private:
    friend class CanvasElement;

    /// Unsubscribes one element and forgets it (it is going away on its own).
    void Release(CanvasElement& element);
    /// Forgets an element being freed.
    void Forget(CanvasElement& element);

    Platform::Canvas* canvas = nullptr;
    Platform::RectTransform* rectTransform = nullptr;
    std::vector<CanvasElement*> canvasElements;
};

}  // namespace Quarnix::UI
