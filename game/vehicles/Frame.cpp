/*
 * Keeps the frame at the wheel's position plus an offset, with its mesh morphed to the wheel's
 * scale.
 */
#include "game/vehicles/Frame.h"

#include "game/vehicles/CharacterWheelScaler.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace Velomire {

void Frame::OnCreate() {
    if (!scaler) {
        Platform::Refuse("Frame on '" + GetObject().GetName() + "'",
                         "it has no wheel scaler assigned; it stays where it is.");
    }
}

void Frame::OnFixedUpdate() { Follow(); }

// Picks up wheel movement or scaling made after the last physics step, so the drawn frame does not
// lag behind.
void Frame::OnLateUpdate() { Follow(); }

void Frame::Follow() {
    if (!scaler) return;
    if (skinnedMeshRenderer) {
        skinnedMeshRenderer->SetBlendShapeWeight(0, CharacterWheelScaler::DrawnBlendWeight(scaler->GetScale()));
    }
    GetTransform().SetPosition(scaler->GetTransform().GetPosition() + offset);
}

}  // namespace Velomire
