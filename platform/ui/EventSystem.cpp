#include "platform/ui/EventSystem.h"

#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSpace.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace Platform {

namespace {

/// The nearest enabled component implementing Handler on `from` or its ancestors.
template <typename Handler>
Component* FindHandler(SceneObject* from) {
    for (SceneObject* o = from; o; o = o->GetParent()) {
        for (const auto& c : o->GetAllComponents()) {
            if (c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return c.get();
        }
    }
    return nullptr;
}

/// The handler a kept target still offers: its object exists and it is enabled.
template <typename Handler>
Handler* Live(Component* component) {
    if (!component || !component->IsActiveAndEnabled()) return nullptr;
    return dynamic_cast<Handler*>(component);
}

}  // namespace

EventSystem::EventSystem(Scene& s) : scene(s) {
    presses.reserve(10);
    moved.reserve(10);
    canvases.reserve(4);
}

EventSystem::Press* EventSystem::FindPress(int pointerId) {
    for (Press& p : presses) {
        if (p.pointerId == pointerId) return &p;
    }
    return nullptr;
}

void EventSystem::EndPress(int pointerId) {
    std::erase_if(presses, [pointerId](const Press& p) { return p.pointerId == pointerId; });
}

bool EventSystem::IsPointerPressed(int pointerId) const {
    return std::any_of(presses.begin(), presses.end(),
                       [pointerId](const Press& p) { return p.pointerId == pointerId; });
}

Image* EventSystem::Raycast(Vector2 screenPosition) {
    canvases.clear();
    scene.FindComponents<Canvas>(canvases);
    Image* hit = nullptr;
    // Canvases come in scene order and each walk in draw order, so the last hit lies on top.
    for (const Canvas* canvas : canvases) {
        // Pointer positions are pixels of the surface the canvas was last sized to; the window
        // sizes every canvas to its drawing surface before it hands on any input.
        CanvasSpace::Walk(*canvas, canvas->GetScreenSize(), [&](const CanvasSpace::Element& element) {
            Image* image = element.object.GetComponent<Image>();
            if (!image || !image->IsActiveAndEnabled() || !image->IsRaycastTarget()) return;
            // Its rim is part of what is drawn, so it takes presses too. An image takes them on its
            // whole rectangle whatever its shape or alpha: clear images are the buttons' hit areas,
            // and a press just off a circle's edge still means the circle.
            if (element.Contains(screenPosition, CanvasSpace::RimPixels(element, *image))) hit = image;
        });
    }
    return hit;
}

void EventSystem::OnPointerDown(const PointerEventData& event) {
    // A second down on a pressed pointer (its up was lost) first ends the old press, unclicked,
    // with the movement it had made.
    DeliverDrag(event.pointerId);
    if (const Press* old = FindPress(event.pointerId)) {
        const Press ended = *old;
        EndPress(event.pointerId);
        Release(ended, event, false);
    }

    Image* image = Raycast(event.position);
    SceneObject* hitObject = image ? &image->GetObject() : nullptr;
    Press press;
    press.pointerId = event.pointerId;
    press.pressPosition = event.position;
    auto keep = [](Component* c) {
        Target t;
        if (c) {
            t.object = ObjectLifetime::Watch(c->GetObject());
            t.component = c;
        }
        return t;
    };
    press.up = keep(FindHandler<IPointerUpHandler>(hitObject));
    press.click = keep(FindHandler<IPointerClickHandler>(hitObject));
    press.drag = keep(FindHandler<IDragHandler>(hitObject));
    presses.push_back(press);

    PointerEventData data = event;
    data.pressPosition = event.position;
    if (auto* down = Live<IPointerDownHandler>(FindHandler<IPointerDownHandler>(hitObject))) down->OnPointerDown(data);
}

void EventSystem::OnPointerDrag(const PointerEventData& event) {
    Press* press = FindPress(event.pointerId);
    if (!press) return;
    press->hasMoved = true;
    press->movement += event.delta;
    press->position = event.position;
}

void EventSystem::DeliverDrag(int pointerId) {
    Press* press = FindPress(pointerId);
    if (!press || !press->hasMoved) return;
    PointerEventData data;
    data.pointerId = pointerId;
    data.position = press->position;
    data.delta = press->movement;
    data.pressPosition = press->pressPosition;
    press->hasMoved = false;
    press->movement = {};
    // The handler may press or lift pointers itself; nothing of the press is used after this.
    if (auto* drag = Live<IDragHandler>(press->drag.Get())) drag->OnDrag(data);
}

void EventSystem::FrameBegin() {
    moved.clear();
    for (const Press& p : presses) {
        if (p.hasMoved) moved.push_back(p.pointerId);
    }
    for (int pointerId : moved) DeliverDrag(pointerId);
}

void EventSystem::OnPointerUp(const PointerEventData& event) {
    // The movement made before the lift belongs to the press.
    DeliverDrag(event.pointerId);
    const Press* found = FindPress(event.pointerId);
    if (!found) return;
    // Handlers may press or lift pointers themselves, so the press leaves the list first.
    const Press press = *found;
    EndPress(event.pointerId);
    Release(press, event, true);
}

void EventSystem::Release(const Press& press, const PointerEventData& event, bool mayClick) {
    Component* clickUnderPointer = nullptr;
    if (mayClick) {
        Image* image = Raycast(event.position);
        clickUnderPointer = FindHandler<IPointerClickHandler>(image ? &image->GetObject() : nullptr);
    }
    PointerEventData data = event;
    data.pressPosition = press.pressPosition;
    if (auto* up = Live<IPointerUpHandler>(press.up.Get())) up->OnPointerUp(data);
    Component* pressedClick = press.click.Get();
    if (!mayClick || !pressedClick || pressedClick != clickUnderPointer) return;
    // The up handler may have destroyed or switched off the click handler.
    if (auto* click = Live<IPointerClickHandler>(press.click.Get())) click->OnPointerClick(data);
}

}  // namespace Platform
