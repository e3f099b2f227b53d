/*
 * Switches the in-game screen with the race events and floats a pooled label over a world point.
 * Subscribe and Unsubscribe list the same four bindings, so a change in one belongs in the other
 * too, or a handler stays attached to this screen.
 */
#include "screens/Game.h"

#include "screens/CanvasPlacement.h"
#include "screens/InfoText.h"

#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"

#include "platform/ui/RectTransform.h"

namespace Velomire::UI {

using Quarnix::Callback;
using Quarnix::Events;

void Game::Subscribe() {
    Events::GameStarted += Callback<>::Bind<&Game::Show>(this);
    Events::GameLosed += Callback<>::Bind<&Game::Hide>(this);
    Events::GameSucceed += Callback<>::Bind<&Game::Hide>(this);
    Events::PreReset += Callback<>::Bind<&Game::Hide>(this);
}

void Game::Unsubscribe() {
    Events::GameStarted -= Callback<>::Bind<&Game::Show>(this);
    Events::GameLosed -= Callback<>::Bind<&Game::Hide>(this);
    Events::GameSucceed -= Callback<>::Bind<&Game::Hide>(this);
    Events::PreReset -= Callback<>::Bind<&Game::Hide>(this);
}

void Game::AnimatePickUp(Platform::Vector3 position) {
    // Without a published game camera no world point has a place on screen.
    if (!GetGameCamera()) return;
    auto* info = Quarnix::Pool::PoolsManager::RetrieveElement<InfoText>();
    info->SetText("+1");
    info->GetObject().SetParent(&GetObject(), false);
    auto* rect = info->GetComponent<Platform::RectTransform>();
    // The point passes through three spaces: world to screen, screen to this canvas, canvas to an
    // anchored position for the label's own rect.
    const Platform::Vector3 screenPoint = GetRectWorldSpacePositionFromWorldSpacePoint(position);
    rect->SetAnchoredPosition(
        CanvasPlacement::AnchoredPositionAt(*rect, CanvasPlacement::ScreenToCanvas(GetObject(), screenPoint)));
    // Comes after the placement, because the lift works out its target from the anchored position
    // at this moment.
    info->AnimateTranslateFade();
}

}  // namespace Velomire::UI
