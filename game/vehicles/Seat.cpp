/*
 * Places the seat between two local positions according to the wheel scaler's current scale.
 */
#include "game/vehicles/Seat.h"

#include "game/vehicles/CharacterWheelScaler.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneObject.h"

namespace Velomire {

void Seat::OnCreate() {
    if (!scaler) {
        Platform::Refuse("Seat on '" + GetObject().GetName() + "'",
                         "it has no wheel scaler assigned; it stays where it is.");
    }
}

void Seat::OnFixedUpdate() { Follow(); }

void Seat::OnLateUpdate() { Follow(); }

void Seat::Follow() {
    if (!scaler) return;
    // With heights of 0.6 at the start and 1.0 at the end, scale 0.25 gives 0.7; scales above 1
    // stay at 1.0.
    float t = Platform::Mathf::Clamp01(scaler->GetScale());
    GetTransform().SetLocalPosition(Platform::Vector3::Lerp(startPosition, endPosition, t));
}

}  // namespace Velomire
