#pragma once

#include "platform/engine/DataAsset.h"
#include "platform/engine/Resources.h"
#include "platform/tween/Ease.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace Velomire::UI {

/// The screens' timing and layout values, read from assets/screens.json (content kind
/// "ScreenSettings"): what an editor would have stored on the screen components. Every
/// duration is in seconds of real time, every distance in canvas units of the 1080×1920 reference.
struct ScreenSettings : Platform::DataAsset {
    /// A screen's two protocol durations (CanvasElement::showTime and hideTime).
    struct Timing {
        /// Seconds from the start to the end of showing. Usually 0 to 0.3.
        float showTime = 0.0f;
        /// Seconds from the start to the end of hiding. Usually 0 to 0.3.
        float hideTime = 0.0f;
    };
    struct SplashValues {
        Timing timing;
        /// Transparent to opaque, before the reset. Usually 0.35.
        float fadeInTime = 0.0f;
        /// Opaque to transparent, after the reset. Usually 0.45.
        float fadeOutTime = 0.0f;
    };
    struct CountdownValues {
        Timing timing;
        /// Scale the label grows to at each beat. Usually 1.2.
        float scale = 1.0f;
        /// Seconds of each grow, and its curve. Usually 0.35, OutBack.
        float increaseTime = 0.0f;
        Platform::Ease increaseEase = Platform::Ease::Linear;
        /// Seconds of each shrink, and its curve. Usually 0.42, InSine.
        float decreaseTime = 0.0f;
        Platform::Ease decreaseEase = Platform::Ease::Linear;
    };
    struct CoinsValues {
        Timing timing;
        /// Width added to the total's preferred width to size the counter's background.
        float extendSize = 0.0f;
    };
    struct ProgressValues {
        Timing timing;
        /// Anchored x of a marker at progress 0 (from the bar's centre). Usually -300.
        float startOffset = 0.0f;
        /// How far a marker travels from progress 0 to 1. Usually 600.
        float progressWidth = 0.0f;
    };
    struct ResultValues {
        Timing timing;
        /// Gap between the coin icon and the count on the coin line. Usually 20.
        float distanceBetween = 0.0f;
    };
    struct SettingsValues {
        Timing timing;
        /// Strip height folded (the gear alone) and unfolded (gear and haptics toggle).
        float visualFoldHeight = 0.0f;
        float visualUnfoldHeight = 0.0f;
    };
    struct FingerValues {
        /// The hint's two anchored x positions.
        float leftX = 0.0f;
        float rightX = 0.0f;
        /// Seconds of each slide, and its curve. Usually 0.6, InOutSine.
        float time = 0.0f;
        Platform::Ease ease = Platform::Ease::Linear;
    };

    SplashValues splash;
    Timing start;
    CountdownValues countdown;
    CoinsValues coins;
    ProgressValues progress;
    Timing game;
    ResultValues success;
    ResultValues lose;
    SettingsValues settings;
    FingerValues finger;

    /// Reads one "ScreenSettings" file; every missing or out-of-range field is one problem in
    /// `context`, and a file with problems adds nothing.
    static std::unique_ptr<Platform::DataAsset> Read(const nlohmann::json& json, Platform::ContentReadContext& context);
    /// The one loaded ScreenSettings; nullptr when none is loaded.
    static const ScreenSettings* Find(const Platform::Resources& resources);
};

}  // namespace Velomire::UI
