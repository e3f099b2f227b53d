#pragma once

#include "game/levels/RoadBlockPlan.h"

#include "platform/engine/Prefab.h"

namespace Velomire {

class RoadMaterials;

/// Turns a checked plan into a template builder: its meshes are made once, here, and every copy
/// of the template gets the block component of its number, the end marker, the road chains, the
/// solids, coin spawners, trigger boxes and loose pieces the plan lists.
class RoadBlockBuilder {
public:
    RoadBlockBuilder() = delete;

    static Platform::Prefab::Builder Prepare(RoadBlockPlan plan, const RoadMaterials& materials);
};

}  // namespace Velomire
