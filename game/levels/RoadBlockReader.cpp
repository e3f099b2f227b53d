/*
 * Blocks and tracks take the same path: the JSON is parsed into a plan, and the plan is handed to
 * RoadBlockBuilder, with one flag telling the parser which of the two formats to expect.
 */
#include "game/levels/RoadBlockReader.h"

#include "game/levels/RoadBlockBuilder.h"
#include "game/levels/RoadBlockParser.h"

#include <optional>

namespace Velomire {

namespace {

Platform::Prefab::Builder Read(const nlohmann::json& document, Platform::ContentReadContext& context,
                               const RoadMaterials& materials, bool track) {
    std::optional<RoadBlockPlan> plan = RoadBlockParser::Parse(document, context, track);
    // The parser has already reported the problem through the context, so the empty builder only
    // signals failure and Prepare runs only on a plan that passed.
    if (!plan) return {};
    return RoadBlockBuilder::Prepare(std::move(*plan), materials);
}

}  // namespace

Platform::Prefab::Builder RoadBlockReader::ReadRoadBlock(const nlohmann::json& document,
                                                         Platform::ContentReadContext& context,
                                                         const RoadMaterials& materials) {
    return Read(document, context, materials, false);
}

Platform::Prefab::Builder RoadBlockReader::ReadTrack(const nlohmann::json& document,
                                                     Platform::ContentReadContext& context,
                                                     const RoadMaterials& materials) {
    return Read(document, context, materials, true);
}

}  // namespace Velomire
