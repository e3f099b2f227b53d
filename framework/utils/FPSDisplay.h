#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/ImmediateOverlay.h"
#include "platform/ui/Text.h"

#include <string>

/// Debug overlay: the smoothed real frame time and frame rate in the top-left corner. Asks for
/// 60 frames per second when it starts.
class FPSDisplay : public Platform::Component {
public:
    /// What one overlay frame draws.
    struct Label {
        /// Screen pixels from the top-left corner: the full width, 2 % of the height.
        Platform::ImmediateOverlay::Rect box;
        /// Pixels: 4 % of the screen height, e.g. 76 on a 1920-high screen.
        int fontSize = 0;
        Platform::Color color;
        Platform::TextAlignment alignment = Platform::TextAlignment::UpperLeft;
        /// e.g. "16.7 ms (60 fps)".
        std::string text;
    };

    /// The label for a smoothed frame time (seconds) on a screen of `screenSize` pixels.
    static Label BuildLabel(float deltaTime, Platform::Vector2 screenSize);

    /// Smoothed real frame duration in seconds; starts at 0, tends to 1/60 at 60 fps.
    float deltaTime = 0.0f;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnImmediateGui(Platform::ImmediateOverlay& overlay) override;
};
