/*
 * Connects a result screen to its events and hands its parts to the shared entrance animation.
 * Unsubscribe names the same methods and object as Subscribe, so the two must change together.
 */
#include "screens/ResultScreen.h"

#include "screens/ResultScreenAnimation.h"

#include "framework/events/Events.h"

namespace Velomire::UI {

using Quarnix::Callback;
using Quarnix::Events;

void ResultScreen::Subscribe() {
    *shownBy += Callback<>::Bind<&ResultScreen::Show>(this);
    Events::PreReset += Callback<>::Bind<&ResultScreen::Hide>(this);
}

void ResultScreen::Unsubscribe() {
    *shownBy -= Callback<>::Bind<&ResultScreen::Show>(this);
    Events::PreReset -= Callback<>::Bind<&ResultScreen::Hide>(this);
}

void ResultScreen::OnNextClick() {
    Events::ResetAvailable.Call();
    Events::RequestReset.Call();
}

// Title() is asked at showing time, so a label assigned after construction is found.
void ResultScreen::OnStartShowing() {
    ResultScreenAnimation::StartShowing({background, Title(), infoHolder, coinsCountText, nextButton}, showTime);
}

void ResultScreen::OnFinishShowing() {
    ResultScreenAnimation::FinishShowing({background, Title(), infoHolder, coinsCountText, nextButton});
}

}  // namespace Velomire::UI
