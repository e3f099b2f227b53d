/*
 * Turns a wanted change of wheel scale into the finger drag that produces it, by running the input
 * chain backwards with factors read from the live scene.
 */
#include "app/FingerDrag.h"

#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/InputManager.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/Touchpad.h"

#include "platform/engine/Scene.h"

#include <algorithm>

namespace Velomire::App {

float FingerDrag::ScreenPixelsPerWholeRange(Platform::Scene& scene) {
    const auto* input = scene.FindComponent<InputManager>();
    const Touchpad* touchpad = InputManager::GetTouchpad();
    const Character* player = PlayerManager::GetPlayer();
    const auto* scaler = player ? player->GetComponent<CharacterWheelScaler>() : nullptr;
    if (!input || !touchpad || !scaler) return 0.0f;
    const float scalePerReferencePixel = scaler->scaleLerp * input->verticalSensitivity;
    // Guards the division below when either factor is zero.
    if (scalePerReferencePixel == 0.0f) return 0.0f;
    return touchpad->GetScreenPixelsPerReferencePixel() / scalePerReferencePixel;
}

float FingerDrag::ScreenPixelsFor(Platform::Scene& scene, float scaleChange) {
    const float pixels = ScreenPixelsPerWholeRange(scene);
    // A change of 0.1 is cut to 0.04; at 320 pixels per whole range that gives 12.8 pixels.
    return pixels * std::clamp(scaleChange, -kMaxScalePerFrame, kMaxScalePerFrame);
}

}  // namespace Velomire::App
