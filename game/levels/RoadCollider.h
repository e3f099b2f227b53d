#pragma once

#include "platform/engine/Component.h"

namespace Velomire {

/// Marks an object whose 2D colliders count as road for the wheels' ground detection. No fields,
/// no behaviour: the road blocks' solid parts carry it.
class RoadCollider : public Platform::Component {};

}  // namespace Velomire
