#pragma once

#include "framework/core/AutoLoadableScriptable.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace Platform {
struct ContentReadContext;
}

namespace Velomire {

/// The game's settings asset. It has no fields; a stored instance is registered at start-up like
/// every auto-loaded asset, and nothing reads it.
class GameSettings : public Quarnix::Scriptable::AutoLoadableScriptable {
public:
    /// Reads content kind "GameSettings": `{"type": "GameSettings"}` and nothing else.
    static std::unique_ptr<GameSettings> Read(const nlohmann::json& document, Platform::ContentReadContext& context);
};

}  // namespace Velomire
