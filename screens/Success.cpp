/*
 * Connects the win screen to the game's events and hands its animation to ResultScreenAnimation in
 * two stages, one as showing starts and one as it finishes. The next button only raises events;
 * the screen goes away when PreReset arrives.
 */
#include "screens/Success.h"

#include "screens/ResultScreenAnimation.h"

#include "framework/events/Events.h"

namespace Velomire::UI {

using Quarnix::Callback;
using Quarnix::Events;

void Success::Subscribe() {
    Events::GamePostSucceed += Callback<>::Bind<&Success::Show>(this);
    Events::PreReset += Callback<>::Bind<&Success::Hide>(this);
}

void Success::Unsubscribe() {
    Events::GamePostSucceed -= Callback<>::Bind<&Success::Show>(this);
    Events::PreReset -= Callback<>::Bind<&Success::Hide>(this);
}

void Success::OnNextClick() {
    Events::ResetAvailable.Call();
    Events::RequestReset.Call();
}

void Success::OnStartShowing() {
    // The parts are listed in the same order in OnFinishShowing; keep both lists alike.
    ResultScreenAnimation::StartShowing({background, successText, infoHolder, coinsCountText, nextButton}, showTime);
}

void Success::OnFinishShowing() {
    ResultScreenAnimation::FinishShowing({background, successText, infoHolder, coinsCountText, nextButton});
}

}  // namespace Velomire::UI
