#include "screens/Splash.h"

#include "framework/events/Events.h"

namespace Velomire::UI {

using Platform::Ease;
using Quarnix::Callback;
using Quarnix::Events;

void Splash::Subscribe() {
    Events::SceneLoaded += Callback<>::Bind<&Splash::OnSceneLoaded>(this);
    Events::RequestSplash += Callback<>::Bind<&Splash::OnRequestSplash>(this);
}

void Splash::Unsubscribe() {
    Events::SceneLoaded -= Callback<>::Bind<&Splash::OnSceneLoaded>(this);
    Events::RequestSplash -= Callback<>::Bind<&Splash::OnRequestSplash>(this);
}

void Splash::OnSceneLoaded() {
    Show();
    background->SetFade(1.0f);
    // The reset runs inside this raise, so the first track is built under a curtain that is
    // already opaque, in the very frame the scene loaded.
    Events::RequestResetBySplash.Call();
    background->Sequence(
        {background->Fade(0.0f, fadeOutTime).SetEase(Ease::InSine), background->OnFinish([this] { Hide(); })});
}

void Splash::OnRequestSplash() {
    Show();
    background->SetFade(0.0f);
    background->Sequence({background->Fade(1.0f, fadeInTime).SetEase(Ease::InSine),
                          background->OnFinish([] { Events::RequestResetBySplash.Call(); }),
                          background->Fade(0.0f, fadeOutTime).SetEase(Ease::InSine),
                          background->OnFinish([this] { Hide(); })});
}

}  // namespace Velomire::UI
