/*
 * Overwrites the world rotation every late update, cancelling turns inherited from parents.
 */
#include "framework/utils/RotationReseter.h"

#include "platform/engine/Quaternion.h"
#include "platform/engine/Transform.h"

void RotationReseter::OnLateUpdate() { GetTransform().SetRotation(Platform::Quaternion::Euler(rotation)); }
