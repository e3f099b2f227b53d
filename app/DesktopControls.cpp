/*
 * Turns key, wheel and controller events into input the game already understands, so nothing here
 * changes game state by a route of its own. Scale changes are converted to wheel axis units and
 * added to the input manager. Taps become a press and release at the centre of a touchpad or
 * button, sent through the scene's event system. Which target gets the tap depends on the screen
 * on show, read afresh at each event.
 */
#include "app/DesktopControls.h"

#include "screens/CanvasPlacement.h"
#include "screens/Garage.h"
#include "screens/Lose.h"
#include "screens/Settings.h"
#include "screens/Splash.h"
#include "screens/Start.h"
#include "screens/Success.h"

#include "game/flow/GameManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/InputManager.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/Touchpad.h"

#include "framework/ui/ButtonColor.h"

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"

namespace Velomire::App {

// The lookups run once, so the scene has to be assembled before this object is made and has to
// outlive it. A pointer may stay null, and each use tests for that first.
DesktopControls::DesktopControls(Platform::Scene& s, bool leaves) : scene(s), backLeaves(leaves) {
    events = scene.FindSystem<Platform::EventSystem>();
    splash = scene.FindComponent<UI::Splash>(true);
    start = scene.FindComponent<UI::Start>(true);
    success = scene.FindComponent<UI::Success>(true);
    lose = scene.FindComponent<UI::Lose>(true);
    settings = scene.FindComponent<UI::Settings>(true);
    garage = scene.FindComponent<UI::Garage>(true);
    touchpad = scene.FindComponent<Touchpad>(true);
}

void DesktopControls::ChangeScale(float scaleChange) {
    if (scaleChange == 0.0f) return;
    const Character* player = PlayerManager::GetPlayer();
    const auto* scaler = player ? player->GetComponent<CharacterWheelScaler>() : nullptr;
    // The wheel changes by scaleLerp per unit of the vertical axis, whichever way the drag is set up.
    if (!scaler || scaler->scaleLerp == 0.0f) return;
    // Dividing undoes the wheel's own factor: with a scaleLerp of 0.5, a change of 0.04 goes in as
    // 0.08 of axis input.
    InputManager::AddVertical(scaleChange / scaler->scaleLerp);
}

bool DesktopControls::StartReady() const {
    // The curtain takes every press while it is up.
    return start && splash && start->GetState() == UI::Start::State::Shown &&
           splash->GetState() == UI::Splash::State::Hidden && !GameManager::IsCountdownStarted();
}

bool DesktopControls::SettingsOpen() const {
    return settings && settings->GetObject().IsActiveInHierarchy() && !settings->isFolded;
}

bool DesktopControls::CloseSettings() {
    if (!SettingsOpen()) return false;
    // This is the gear's click handler, so it is reached only after the test above has found the
    // strip open.
    settings->OnSettingsClicked();
    return true;
}

bool DesktopControls::CloseGarage() {
    if (!garage || !garage->IsOpen()) return false;
    garage->Close();
    return true;
}

void DesktopControls::TapAt(Platform::Vector2 screenPoint) {
    if (!events) return;
    Platform::PointerEventData e;
    e.position = screenPoint;
    // Press and current position are the same point, so the press carries no drag distance.
    e.pressPosition = screenPoint;
    events->OnPointerDown(e);
    events->OnPointerUp(e);
}

void DesktopControls::Tap() {
    // A result screen on show takes the tap on its button only, once that takes presses.
    Quarnix::UI::ButtonColor* next = nullptr;
    if (success && success->GetObject().IsActiveInHierarchy()) {
        next = success->nextButton;
    } else if (lose && lose->GetObject().IsActiveInHierarchy()) {
        next = lose->nextButton;
    } else {
        // Reached only when neither result screen is active. A result screen whose button is not
        // ready swallows the tap instead of passing it on to the touchpad.
        if (StartReady() && touchpad) TapAt(UI::CanvasPlacement::ScreenCentre(touchpad->GetObject()));
        return;
    }
    if (next && next->IsInteractable()) TapAt(UI::CanvasPlacement::ScreenCentre(next->GetObject()));
}

void DesktopControls::OnControl(Platform::Control control) {
    switch (control) {
        case Platform::Control::Tap:
            Tap();
            break;
        case Platform::Control::Start:
            // Tap alone would also press a result button; this test limits the control to moments
            // when the start screen is ready.
            if (StartReady()) Tap();
            break;
        case Platform::Control::Close:
            if (!CloseGarage()) CloseSettings();
            break;
        case Platform::Control::Back:
            // Nothing is asked: the game keeps its progress as it goes.
            if (!CloseGarage() && !CloseSettings() && backLeaves) Platform::Application::RequestQuit();
            break;
    }
}

}  // namespace Velomire::App
