/*
 * Shows the lost-race screen on GamePostLosed, hides it on PreReset and passes its parts to the
 * shared result animation at both ends of showing.
 */
#include "screens/Lose.h"

#include "screens/ResultScreenAnimation.h"

#include "framework/events/Events.h"

namespace Velomire::UI {

using Quarnix::Callback;
using Quarnix::Events;

void Lose::Subscribe() {
    Events::GamePostLosed += Callback<>::Bind<&Lose::Show>(this);
    Events::PreReset += Callback<>::Bind<&Lose::Hide>(this);
}

void Lose::Unsubscribe() {
    Events::GamePostLosed -= Callback<>::Bind<&Lose::Show>(this);
    Events::PreReset -= Callback<>::Bind<&Lose::Hide>(this);
}

void Lose::OnNextClick() {
    // The click does not call Hide: it raises these two events in this order, and the screen goes
    // when PreReset arrives.
    Events::ResetAvailable.Call();
    Events::RequestReset.Call();
}

void Lose::OnStartShowing() {
    ResultScreenAnimation::StartShowing({background, loseText, infoHolder, coinsCountText, nextButton}, showTime);
}

void Lose::OnFinishShowing() {
    ResultScreenAnimation::FinishShowing({background, loseText, infoHolder, coinsCountText, nextButton});
}

}  // namespace Velomire::UI
