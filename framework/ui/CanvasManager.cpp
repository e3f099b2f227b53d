/*
 * Gathers the screens below a canvas, starts each one up hidden and subscribed, and later
 * unsubscribes them. The list of elements and each element's gatheredBy link mirror each other, so
 * whichever side goes away first must clear both. It also maps world points to canvas positions,
 * which needs the canvas found at creation.
 */
#include "framework/ui/CanvasManager.h"

#include "framework/ui/CanvasElement.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Quarnix::UI {

CanvasManager::~CanvasManager() {
    // Elements that outlive the manager would otherwise call Forget on a freed object from their
    // own destructors.
    for (CanvasElement* element : canvasElements) element->gatheredBy = nullptr;
}

void CanvasManager::OnCreate() {
    canvas = GetComponent<Platform::Canvas>();
    if (!canvas) {
        throw std::logic_error("The CanvasManager on '" + GetObject().GetName() +
                               "' needs a Canvas on the same object.");
    }
    rectTransform = canvas->GetComponent<Platform::RectTransform>();

    canvasElements.clear();
    GetObject().GetComponentsInChildren(canvasElements, true);
    for (CanvasElement* element : canvasElements) element->gatheredBy = this;
    // Walked by index over a copy: a screen's creation step or Subscribe may not shorten the list
    // under the walk (an element destroyed meanwhile only leaves canvasElements).
    const std::vector<CanvasElement*> startUp = canvasElements;
    for (CanvasElement* element : startUp) {
        // Compares the pointer value only, without dereferencing it, since the element may have
        // been freed earlier in this loop.
        if (std::find(canvasElements.begin(), canvasElements.end(), element) == canvasElements.end()) continue;
        element->Activate();
        // A screen created before its manager was added found none above it.
        if (!element->canvasManager)
            element->canvasManager = element->GetObject().GetComponentInParent<CanvasManager>();
        element->Subscribe();
        element->Deactivate();
    }
}

void CanvasManager::OnDestroy() {
    // Takes the list out first, so the member is already empty while the Unsubscribe overrides
    // run.
    const std::vector<CanvasElement*> elements = std::move(canvasElements);
    canvasElements.clear();
    for (CanvasElement* element : elements) {
        // With the link cut first, an element destroyed later does not come back through Release
        // and unsubscribe twice.
        element->gatheredBy = nullptr;
        element->Unsubscribe();
    }
}

void CanvasManager::Release(CanvasElement& element) {
    Forget(element);
    element.Unsubscribe();
}

void CanvasManager::Forget(CanvasElement& element) {
    element.gatheredBy = nullptr;
    std::erase(canvasElements, &element);
}

Platform::Vector3 CanvasManager::GetRectWorldSpacePositionFromWorldSpacePoint(const Platform::Camera& camera,
                                                                              Platform::Vector3 point) const {
    if (!canvas) {
        throw std::logic_error("The CanvasManager on '" + GetObject().GetName() +
                               "' maps a world point before it was created (its object has never been active).");
    }
    const Platform::Vector3 viewport = camera.WorldToViewportPoint(point);
    const Platform::Vector2 size = canvas->GetSize();
    const Platform::Vector3 localScale = canvas->GetTransform().GetLocalScale();
    const float factor = canvas->GetScaleFactor();
    // A viewport point of (0.5, 0.5) on a 1920 by 1080 canvas with factor 0.5 and local scale 1
    // gives (480, 270, 0).
    return {viewport.x * size.x * factor * localScale.x, viewport.y * size.y * factor * localScale.y, 0.0f};
}

}  // namespace Quarnix::UI
