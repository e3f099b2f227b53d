/*
 * Accepts a document whose sole key is "type": the problem count is taken before and after the key
 * check, and any growth makes the result nullptr.
 */
#include "game/flow/GameSettings.h"

#include "platform/engine/JsonFields.h"
#include "platform/engine/Resources.h"

namespace Velomire {

std::unique_ptr<GameSettings> GameSettings::Read(const nlohmann::json& document,
                                                 Platform::ContentReadContext& context) {
    const std::size_t before = context.problems.lines.size();
    Platform::JsonFields(document, context).Only({"type"}, "GameSettings");
    if (context.problems.lines.size() != before) return nullptr;
    return std::make_unique<GameSettings>();
}

}  // namespace Velomire
