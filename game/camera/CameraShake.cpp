/*
 * Lays a fading wobble over whatever local position the camera has, without owning that position.
 * Kick only sets strength and time left; each late update first takes back the last nudge and then
 * adds a new one, so `applied` and `written` have to describe the latest write.
 */
#include "game/camera/CameraShake.h"

#include "game/flow/GameManager.h"

#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace Velomire {

void CameraShake::Kick(float value) {
    if (!GameManager::IsGameStarted() || !IsActiveAndEnabled()) return;
    value = std::clamp(value, 0.0f, 1.0f);
    // The new kick is weighed against what is left of the running one: strength 0.8 with half its
    // time left counts as 0.4, so 0.3 is dropped and 0.5 restarts the shake.
    if (left > 0.0f && value <= strength * left / duration) return;
    strength = value;
    left = duration;
}

void CameraShake::TakeBack() {
    Platform::Transform& t = GetTransform();
    // A tween or a framing change wrote the position since: that is the position now, whole.
    if (t.GetLocalPosition() == written) t.SetLocalPosition(written - applied);
    applied = {};
}

void CameraShake::OnLateUpdate() {
    TakeBack();
    if (left <= 0.0f) return;
    if (!GameManager::IsGameStarted()) {
        left = 0.0f;
        return;
    }
    const float dt = GetScene().GetTime().deltaTime;
    left = std::max(0.0f, left - dt);
    phase += dt * 55.0f;
    const float fade = strength * amplitude * left / duration;
    applied = {fade * std::sin(phase * 1.3f) * 0.5f, fade * std::sin(phase), 0.0f};
    Platform::Transform& t = GetTransform();
    // Kept exactly as set, because TakeBack recognises its own write by equality.
    written = t.GetLocalPosition() + applied;
    t.SetLocalPosition(written);
}

void CameraShake::OnDisable() {
    TakeBack();
    left = 0.0f;
}

}  // namespace Velomire
