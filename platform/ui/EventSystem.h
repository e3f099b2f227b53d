#pragma once

#include "platform/engine/SceneSystem.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/ObjectLifetime.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/PointerSink.h"

#include <vector>

namespace Platform {

class Canvas;
class Component;
class Image;
class Scene;
class SceneObject;

/// Turns raw pointer input into down, up, click and drag on the interface. A press hits the
/// topmost image under it that is active, enabled and a raycast target (images with the flag off
/// let presses through to what lies below); each notification then goes to the nearest enabled
/// handler on the image's object or its ancestors:
/// - down: to the nearest IPointerDownHandler, at once;
/// - up: to the nearest IPointerUpHandler above the image hit by the press, wherever it ends;
/// - click: after the up, to the nearest IPointerClickHandler, only when the one above the image
///   under the lifted pointer is the one that was above the image pressed;
/// - drag: at most once per pointer per frame, at the frame's start (and just before that
///   pointer's up or repeated down), to the nearest IDragHandler above the image pressed, carrying
///   the whole movement since the pointer's previous delivered drag, as phone UI systems do: a
///   window may report many small moves in one frame, and none of them is lost or counted twice.
/// Each finger (pointer id) is a press of its own. Draw order decides "topmost": canvases in
/// scene order, and within one, depth-first hierarchy order, a later sibling above an earlier
/// one and children above their parent. An image takes presses on its rectangle and its rim,
/// scaled and turned exactly as the canvas renderer draws them (both place them by CanvasSpace).
///
/// Add it to the scene like the other systems: `scene.AddSystem<Platform::EventSystem>(scene)`.
class EventSystem : public SceneSystem, public PointerSink {
public:
    explicit EventSystem(Scene& scene);

    /// A finger or the mouse went down at `event.position` (screen pixels, bottom-left origin).
    void OnPointerDown(const PointerEventData& event) override;
    /// A pressed pointer moved by `event.delta` pixels; a pointer that is not pressed is ignored.
    /// The movement is gathered and handed on as one drag at the next frame's start.
    void OnPointerDrag(const PointerEventData& event) override;
    /// A pressed pointer was lifted; a pointer that is not pressed is ignored.
    void OnPointerUp(const PointerEventData& event) override;

    /// The topmost hittable image under a screen point (pixels, bottom-left origin), or nullptr.
    Image* Raycast(Vector2 screenPosition);
    /// Whether a press of this pointer id is under way.
    bool IsPointerPressed(int pointerId) const;

    /// Delivers each pressed pointer's gathered movement as one drag.
    void FrameBegin() override;

private:
    /// A handler component kept across frames: components live as long as their object.
    struct Target {
        ObjectLifetime::Handle object;
        Component* component = nullptr;
        /// The component while its object exists, else nullptr.
        Component* Get() const { return object.Get() ? component : nullptr; }
    };

    /// One finger's press: where it began and who gets its up, click and drag.
    struct Press {
        int pointerId = 0;
        Vector2 pressPosition;
        Target up;
        Target click;
        Target drag;
        /// Movement since the last delivered drag, screen pixels, and where the pointer is now.
        bool hasMoved = false;
        Vector2 movement;
        Vector2 position;
    };

    Press* FindPress(int pointerId);
    void EndPress(int pointerId);
    /// Hands the press's gathered movement, if any, to its drag handler.
    void DeliverDrag(int pointerId);
    /// Sends the up of an ended press and, when allowed and earned, its click.
    void Release(const Press& press, const PointerEventData& event, bool mayClick);

    Scene& scene;
    std::vector<Press> presses;
    /// Pointer ids with movement to deliver this frame; kept to avoid allocating per frame.
    std::vector<int> moved;
    std::vector<Canvas*> canvases;
};

}  // namespace Platform
