/*
 * Keeps an on-screen coin total in step with the stored count and adds a flying icon for each
 * pick-up. Events drive it: a reset shows and refreshes the counter, a changed count refreshes it
 * and pulses its frame, and a pick-up only launches an icon, so the number does not wait for the
 * flight. The total is read from CoinsManager at each refresh, and no copy is kept here.
 */
#include "screens/Coins.h"

#include "screens/CanvasPlacement.h"

#include "game/economy/CoinsManager.h"

#include "framework/core/Base.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "framework/ui/CoinImage.h"
#include "framework/utils/Extensions.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

#include <string>

namespace Velomire::UI {

using Platform::Ease;
using Quarnix::Callback;
using Quarnix::Events;
using Quarnix::Pool::PoolsManager;

void Coins::Subscribe() {
    Events::PlayerReachedFinish += Callback<>::Bind<&Coins::Hide>(this);
    Events::Reset += Callback<>::Bind<&Coins::OnReset>(this);
    Events::CoinsCountChanged += Callback<>::Bind<&Coins::OnCoinsCountChanged>(this);
    Events::CoinPickUp += Callback<Quarnix::Core::Base*>::Bind<&Coins::OnCoinPickUp>(this);
}

void Coins::Unsubscribe() {
    Events::PlayerReachedFinish -= Callback<>::Bind<&Coins::Hide>(this);
    Events::Reset -= Callback<>::Bind<&Coins::OnReset>(this);
    Events::CoinsCountChanged -= Callback<>::Bind<&Coins::OnCoinsCountChanged>(this);
    Events::CoinPickUp -= Callback<Quarnix::Core::Base*>::Bind<&Coins::OnCoinPickUp>(this);
}

void Coins::OnReset() {
    Show();
    // A pulse cut off part way would otherwise leave the frame enlarged.
    holder->SetScale(1.0f);
    Refresh();
}

void Coins::OnCoinsCountChanged() {
    Refresh();
    Pulse();
}

void Coins::Refresh() {
    text->SetText(std::to_string(CoinsManager::GetCoinsCount()));
    // The text must be set first, because the width is measured from the new digits: a preferred
    // width of 60 with an extendSize of 40 gives a background 100 wide.
    Extensions::SetSizeDeltaX(*holderImage, Platform::TextLayout::GetPreferredWidth(*text) + extendSize);
}

void Coins::Pulse() {
    // Changes during a running pulse are not queued. Several coins within its 0.25 s give one
    // pulse, while the text still follows each change because Refresh runs first.
    if (holder->IsAnySequenceRunning()) return;
    holder->Sequence(
        {holder->Scale(1.2f, 0.125f).SetEase(Ease::InSine), holder->Scale(1.0f, 0.125f).SetEase(Ease::OutSine)});
}

void Coins::OnCoinPickUp(Quarnix::Core::Base* coin) {
    // The flight starts where the coin is seen on screen; with no game camera published there is
    // no such place, and the icon is only decoration.
    if (!coin || !GetGameCamera()) return;
    const Platform::Vector3 screenPoint = GetRectWorldSpacePositionFromWorldSpacePoint(coin->GetPosition());

    auto* icon = PoolsManager::RetrieveElement<Quarnix::UI::CoinImage>();
    // The icon comes from a pool, so its parent and scale are set anew for each flight. The parent
    // comes before the position, since anchored positions are relative to it.
    icon->GetObject().SetParent(&GetObject(), false);
    icon->SetScale(1.0f);
    auto* iconRect = icon->GetComponent<Platform::RectTransform>();
    auto* targetRect = coinImage->GetComponent<Platform::RectTransform>();
    const Platform::Vector2 from = CanvasPlacement::ScreenToCanvas(GetObject(), screenPoint);
    iconRect->SetAnchoredPosition(CanvasPlacement::AnchoredPositionAt(*iconRect, from));
    // Both ends of the flight are worked out for the flying icon's own rectangle. The target's
    // anchored position could not be used directly, as its anchors and parent may differ.
    const Platform::Vector2 to =
        CanvasPlacement::AnchoredPositionAt(*iconRect, CanvasPlacement::PivotPoint(*targetRect));
    icon->Sequence({icon->MoveAnchored(Platform::Vector3(to), 0.4f).SetEase(Ease::OutSine),
                    icon->OnFinish([icon] { PoolsManager::ReturnElement(icon); })});
}

}  // namespace Velomire::UI
