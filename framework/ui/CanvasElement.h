#pragma once

#include "framework/core/Base.h"

#include "platform/engine/Scene.h"
#include "platform/engine/Vector3.h"

namespace Platform {
class Camera;
}

namespace Quarnix::UI {

class CanvasManager;

/// Base of every screen and panel. A screen never decides alone when it appears: the canvas
/// manager hides it and lets it Subscribe at start-up, and from then on it shows and hides in
/// answer to bus events, binding Show and Hide as handlers. Showing and hiding run four hooks
/// around two real-time waits (showTime, hideTime), unaffected by the time scale:
///
///     Show: OnStartShowing … showTime … OnFinishShowing
///     Hide: OnStartHiding  … hideTime … OnFinishHiding, then the object is switched off
///
/// A wait ends on the first frame that begins with more than its duration of real time counted
/// since the call (the calling frame's own time included), so OnFinishShowing never runs inside
/// Show; with showTime 0 it runs on the next frame. Show or Hide drops the other's pending end.
///
/// The game camera, for mapping world points onto the canvas, is class-level: the game's camera
/// component publishes itself with SetGameCamera when it is created and clears it when destroyed.
class CanvasElement : public Core::Base {
public:
    /// Where an element is in its show/hide protocol.
    enum class State { Hidden, Showing, Shown, Hiding };

    /// Seconds between the start and the end of showing. Set per screen; typical 0.3.
    float showTime = 0.0f;
    /// Seconds between the start and the end of hiding. Set per screen; typical 0.3.
    float hideTime = 0.0f;

    ~CanvasElement() override;

    /// Adds this screen's bus handlers. Called by the canvas manager at start-up only.
    virtual void Subscribe() {}
    /// Removes exactly the handlers Subscribe added. Called by the canvas manager when it is destroyed.
    virtual void Unsubscribe() {}

    /// Hidden (own object off), Showing (show wait pending), Hiding (hide wait pending) or Shown.
    State GetState() const;
    /// The nearest CanvasManager above this element, found when it is created (or at the canvas
    /// start-up, for an element created before its manager was added); nullptr before.
    CanvasManager* GetCanvasManager() const { return canvasManager; }

    /// The camera world points are seen through; nullptr until the game's camera sets it.
    static Platform::Camera* GetGameCamera();
    /// Publishes the game camera (nullptr withdraws it). It must outlive its publication.
    static void SetGameCamera(Platform::Camera* camera);
    /// Forgets the game camera, for a fresh test.
    static void ResetForTests();

protected:
    /// Finds canvasManager among the ancestors.
    void OnCreate() override;
    /// An element destroyed on its own (not with its canvas) has its manager unsubscribe it now.
    /// Screens that override it call CanvasElement::OnDestroy().
    void OnDestroy() override;

    /// Switches the object on, runs OnStartShowing and starts the show wait.
    void Show();
    /// Like Show, with OnFinishShowing at once.
    void InstantShow();
    /// When the own object is on: runs OnStartHiding and starts the hide wait, after which
    /// OnFinishHiding runs and the object is switched off. On a hidden element nothing happens.
    void Hide();
    /// Like Hide, with OnFinishHiding and the switch-off at once.
    void InstantHide();

    /// Showing begins: the object is on; start the entrance here.
    virtual void OnStartShowing() {}
    /// showTime after the start of showing (or at once for InstantShow).
    virtual void OnFinishShowing() {}
    /// Hiding begins: the object is still on; start the exit here.
    virtual void OnStartHiding() {}
    /// hideTime after the start of hiding, just before the object is switched off.
    virtual void OnFinishHiding() {}

    /// The canvas position of a world point seen through the game camera: the canvas manager's
    /// mapping. Without a canvas manager above or a published camera it is a set-up error
    /// (std::logic_error naming the element).
    Platform::Vector3 GetRectWorldSpacePositionFromWorldSpacePoint(Platform::Vector3 position);

private:
    friend class CanvasManager;

    void StopWaits();

    Platform::Scene::RoutineHandle showWait;
    Platform::Scene::RoutineHandle hideWait;
    CanvasManager* canvasManager = nullptr;
    /// The manager that gathered this element at its start-up and will unsubscribe it.
    CanvasManager* gatheredBy = nullptr;

    static Platform::Camera* gameCamera;
};

}  // namespace Quarnix::UI
