/*
 * Drives a screen through showing and hiding by switching its object on or off, calling the hooks
 * and keeping one routine handle per direction. State is not stored but worked out from the
 * object's active flag and those two handles. Each element also holds a link to the manager that
 * gathered it, which must be cut before the element is freed.
 */
#include "framework/ui/CanvasElement.h"

#include "framework/ui/CanvasManager.h"

#include <stdexcept>
#include <string>

namespace Quarnix::UI {

Platform::Camera* CanvasElement::gameCamera = nullptr;

// Only Forget is called here: the derived part is already destroyed, so a virtual Unsubscribe
// could no longer reach its override. After OnDestroy has released the element, the link is null
// and nothing happens.
CanvasElement::~CanvasElement() {
    if (gatheredBy) gatheredBy->Forget(*this);
}

Platform::Camera* CanvasElement::GetGameCamera() { return gameCamera; }
void CanvasElement::SetGameCamera(Platform::Camera* camera) { gameCamera = camera; }
void CanvasElement::ResetForTests() { gameCamera = nullptr; }

void CanvasElement::OnCreate() { canvasManager = GetObject().GetComponentInParent<CanvasManager>(); }

void CanvasElement::OnDestroy() {
    if (gatheredBy) gatheredBy->Release(*this);
}

CanvasElement::State CanvasElement::GetState() const {
    if (!GetObject().IsActiveSelf()) return State::Hidden;
    const Platform::Scene& scene = GetScene();
    if (scene.IsRoutineRunning(showWait)) return State::Showing;
    if (scene.IsRoutineRunning(hideWait)) return State::Hiding;
    return State::Shown;
}

// Drops both pending ends before a new change starts. With hideTime 0.3, a Show 0.1 s after Hide
// would otherwise be switched off 0.2 s later.
void CanvasElement::StopWaits() {
    Platform::Scene& scene = GetScene();
    scene.StopRoutine(showWait);
    showWait = {};
    scene.StopRoutine(hideWait);
    hideWait = {};
}

void CanvasElement::Show() {
    StopWaits();
    Activate();
    OnStartShowing();
    showWait = DelayAction(
        showTime,
        [this] {
            // Cleared before the hook, so that if the hook calls Show again, the new handle is not
            // wiped afterwards.
            showWait = {};
            OnFinishShowing();
        },
        true);
}

void CanvasElement::InstantShow() {
    StopWaits();
    Activate();
    OnStartShowing();
    OnFinishShowing();
}

void CanvasElement::Hide() {
    if (!GetObject().IsActiveSelf()) return;
    StopWaits();
    OnStartHiding();
    hideWait = DelayAction(
        hideTime,
        [this] {
            hideWait = {};
            OnFinishHiding();
            Deactivate();
        },
        true);
}

void CanvasElement::InstantHide() {
    if (!GetObject().IsActiveSelf()) return;
    StopWaits();
    OnStartHiding();
    OnFinishHiding();
    Deactivate();
}

Platform::Vector3 CanvasElement::GetRectWorldSpacePositionFromWorldSpacePoint(Platform::Vector3 position) {
    // Retries the lookup for an element that had no manager above it when it was created.
    if (!canvasManager) canvasManager = GetObject().GetComponentInParent<CanvasManager>();
    if (!canvasManager) {
        throw std::logic_error("The screen '" + GetObject().GetName() +
                               "' maps a world point onto the canvas but has no CanvasManager above it.");
    }
    if (!gameCamera) {
        throw std::logic_error("The screen '" + GetObject().GetName() +
                               "' maps a world point onto the canvas before the game camera was published "
                               "(CanvasElement::SetGameCamera).");
    }
    return canvasManager->GetRectWorldSpacePositionFromWorldSpacePoint(*gameCamera, position);
}

}  // namespace Quarnix::UI
