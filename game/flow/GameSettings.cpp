#include "game/flow/GameSettings.h"

#include "platform/engine/Resources.h"

namespace Velomire {

std::unique_ptr<GameSettings> GameSettings::Read(const nlohmann::json& document,
                                                 Platform::ContentReadContext& context) {
    for (const auto& [key, value] : document.items()) {
        if (key != "type") {
            context.Problem(key, "is not a field of GameSettings (expected only \"type\")");
        }
    }
    return std::make_unique<GameSettings>();
}

}  // namespace Velomire
