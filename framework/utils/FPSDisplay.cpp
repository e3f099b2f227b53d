/*
 * Keeps a running average of the real frame time and draws it as text. Each update moves the
 * average, and the overlay hook only reads it, building a fresh label from it and the current
 * screen size.
 */
#include "framework/utils/FPSDisplay.h"

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"

#include <cmath>
#include <cstdio>

namespace {

// Share of the gap closed per frame, not per second. With steady 1/60 s frames the first update
// gives about 1.67 ms, shown as "1.7 ms (600 fps)", and later ones climb towards 16.7.
constexpr float kSmoothing = 0.1f;

// Rounds half away from zero first, then prints; printf alone would round the binary value.
std::string Fixed(double value, int decimals) {
    // 0.25 to one decimal: 2.5 rounds to 3 and prints "0.3", where printf alone gives "0.2".
    const double scale = std::pow(10.0, decimals);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::round(value * scale) / scale);
    return buffer;
}

}  // namespace

FPSDisplay::Label FPSDisplay::BuildLabel(float deltaTime, Platform::Vector2 screenSize) {
    const int width = static_cast<int>(screenSize.x);
    const int height = static_cast<int>(screenSize.y);
    const double seconds = deltaTime;

    Label label;
    label.box = {0, 0, width, height * 2 / 100};
    label.fontSize = height * 4 / 100;
    label.color = Platform::Color(0.0f, 0.0f, 0.5f, 1.0f);
    label.alignment = Platform::TextAlignment::UpperLeft;
    // Before the first frame the time is 0 and the rate 1 / 0, which reads "Infinity".
    const std::string rate = seconds > 0.0 ? Fixed(1.0 / seconds, 0) : "Infinity";
    label.text = Fixed(seconds * 1000.0, 1) + " ms (" + rate + " fps)";
    return label;
}

void FPSDisplay::OnStart() { Platform::Application::SetTargetFrameRate(60); }

// Unscaled time keeps the reading real while game time is slowed or stopped.
void FPSDisplay::OnUpdate() { deltaTime += (GetScene().GetTime().unscaledDeltaTime - deltaTime) * kSmoothing; }

void FPSDisplay::OnImmediateGui(Platform::ImmediateOverlay& overlay) {
    const Label label = BuildLabel(deltaTime, overlay.GetScreenSize());
    overlay.Label(label.box, label.text, label.fontSize, label.color, label.alignment);
}
