/*
 * Runs the countdown as one tween sequence on the label, started by the CountdownStarted event.
 * OnStartShowing prepares the hidden "3", and OnFinishShowing queues every beat, the game start
 * request and the final Hide.
 */
#include "screens/Countdown.h"

#include "framework/events/Events.h"
#include "framework/ui/BaseText.h"

namespace Velomire::UI {

using Quarnix::Callback;
using Quarnix::Events;

namespace {

void Tick() { Events::RequestContiniousRigidVibration.Call(); }

}  // namespace

void Countdown::Subscribe() { Events::CountdownStarted += Callback<>::Bind<&Countdown::Show>(this); }

void Countdown::Unsubscribe() { Events::CountdownStarted -= Callback<>::Bind<&Countdown::Show>(this); }

void Countdown::OnStartShowing() {
    countdownText->SetText(3);
    countdownText->SetScale(0.0f);
}

// Builds a new tween on each call, so every beat in the sequence gets its own.
Platform::Tween Countdown::Grow() { return countdownText->Scale(scale, increaseTime).SetEase(increaseEase); }

Platform::Tween Countdown::Shrink() { return countdownText->Scale(0.0f, decreaseTime).SetEase(decreaseEase); }

void Countdown::OnFinishShowing() {
    Quarnix::UI::BaseText* label = countdownText;
    // Order matters: each text change follows a Shrink, when the label is invisible. With 0.35 and
    // 0.42 second steps the start request comes 4 × 0.35 + 3 × 0.42 = 2.66 seconds in, and Hide
    // follows 0.42 later.
    label->Sequence({
        Grow(),
        label->OnFinish(&Tick),
        Shrink(),
        label->OnFinish([label] { label->SetText(2); }),
        Grow(),
        label->OnFinish(&Tick),
        Shrink(),
        label->OnFinish([label] { label->SetText(1); }),
        Grow(),
        label->OnFinish(&Tick),
        Shrink(),
        label->OnFinish([label] { label->SetText("Go!"); }),
        Grow(),
        label->OnFinish(&Tick),
        label->OnFinish([] { Events::RequestGameStart.Call(); }),
        Shrink(),
        label->OnFinish([this] { Hide(); }),
    });
}

}  // namespace Velomire::UI
