#pragma once

#include "game/levels/RoadBlockPlan.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace Platform {
struct ContentReadContext;
}

namespace Velomire {

/// Turns a "RoadBlock" or "Track" document (the format RoadBlockReader describes) into a plan,
/// reporting every problem through the context. What it passes, RoadBlockBuilder builds without
/// an error: the outlines are checked with the same Polygon2D rules the mesh and fixture
/// builders apply.
class RoadBlockParser {
public:
    RoadBlockParser() = delete;

    /// The plan, or nothing when a problem was reported.
    static std::optional<RoadBlockPlan> Parse(const nlohmann::json& document, Platform::ContentReadContext& context,
                                              bool track);
};

}  // namespace Velomire
