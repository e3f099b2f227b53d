#include "platform/ui/EventSystem.h"

#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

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
    // Canvases come in scene order, so a later one's hit lies above an earlier one's.
    for (const Canvas* canvas : canvases) {
        if (!canvas->IsActiveAndEnabled()) continue;
        Image* onThis = nullptr;
        Walk(canvas->GetObject(), Affine{}, canvas->ScreenToCanvas(screenPosition), onThis);
        if (onThis) hit = onThis;
    }
    return hit;
}

void EventSystem::Walk(const SceneObject& object, const Affine& parent, Vector2 point, Image*& hit) const {
    for (const auto& childPtr : object.GetChildren()) {
        const SceneObject& child = *childPtr;
        if (!child.IsActiveInHierarchy()) continue;
        const RectTransform* rect = child.GetComponent<RectTransform>();
        if (!rect) {
            Walk(child, parent, point, hit);
            continue;
        }
        const RectTransform::Rect r = rect->GetCanvasRect();
        const Vector2 pivot{r.min.x + r.size.x * rect->pivot.x, r.min.y + r.size.y * rect->pivot.y};
        const Vector3 s = child.GetTransform().GetLocalScale();
        Affine affine;
        affine.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
        affine.offset = {parent.scale.x * (1.0f - s.x) * pivot.x + parent.offset.x,
                         parent.scale.y * (1.0f - s.y) * pivot.y + parent.offset.y};
        const Vector2 a = affine.Apply(r.min);
        const Vector2 b = affine.Apply(r.Max());
        const float left = std::min(a.x, b.x);
        const float right = std::max(a.x, b.x);
        const float bottom = std::min(a.y, b.y);
        const float top = std::max(a.y, b.y);
        // A rectangle scaled to nothing is not drawn, so nothing can be pressed on it.
        if (right > left && top > bottom && point.x >= left && point.x <= right && point.y >= bottom &&
            point.y <= top) {
            Image* image = child.GetComponent<Image>();
            if (image && image->IsActiveAndEnabled() && image->IsRaycastTarget()) hit = image;
        }
        Walk(child, affine, point, hit);
    }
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
