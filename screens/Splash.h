#pragma once

#include "framework/core/Base.h"
#include "framework/ui/CanvasElement.h"

namespace Velomire::UI {

/// The full-screen curtain that covers every rebuild of the level. At scene load it shows opaque,
/// asks for the first reset at once and fades out; on RequestSplash it fades in, asks for the
/// reset while the screen is fully covered, and fades out again. Both ways it raises
/// RequestResetBySplash, and the game flow resets inside that raise. Drawn above every other screen.
class Splash : public Quarnix::UI::CanvasElement {
public:
    /// The curtain: a Base on a full-screen image whose alpha is the splash's visible state.
    Quarnix::Core::Base* background = nullptr;
    /// Seconds from transparent to opaque. Usually 0.35.
    float fadeInTime = 0.0f;
    /// Seconds from opaque to transparent. Usually 0.45.
    float fadeOutTime = 0.0f;

    /// SceneLoaded and RequestSplash.
    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnSceneLoaded();
    void OnRequestSplash();
};

}  // namespace Velomire::UI
