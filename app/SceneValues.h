#pragma once

#include "game/vehicles/FinishBuilder.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/WheelRigBuilder.h"

#include "platform/engine/DataAsset.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Vector3.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Velomire::App {

/// The tuning values of the one game scene, read from assets/scene.json (content kind
/// "SceneValues"): what an editor would have stored on the scene's components.
struct SceneValues : Platform::DataAsset {
    struct Wheel {
        WheelRigBuilder::Values rig;
        /// Air and rolling drag on the wheel and its chassis, 1/s; it gives each wheel size a
        /// cruising speed that falls on climbs. Usually 0.2.
        float linearDamping = 0.0f;
    };
    struct Generation {
        Platform::Vector3 offset;
        Platform::Vector3 rotation;
        Platform::Vector3 scale{1.0f, 1.0f, 1.0f};
        float finishLength = 0.0f;
        Platform::Vector3 finishOffset;
        /// Level asset names in play order.
        std::vector<std::string> levels;
    };

    float horizontalSensitivity = 0.0f;
    float verticalSensitivity = 0.0f;
    Wheel playerWheel;
    Wheel opponentWheel;
    float opponentSpeedLerp = 0.0f;
    OpponentManager::ChaseSettings settingsNearFinish;
    OpponentManager::ChaseSettings settingsBehindPlayer;
    OpponentManager::ChaseSettings settingsAfterPlayer;
    Generation generation;
    FinishBuilder::Values finish;

    /// Reads one "SceneValues" file; problems go to `context`.
    static std::unique_ptr<Platform::DataAsset> Read(const nlohmann::json& json, Platform::ContentReadContext& context);
};

}  // namespace Velomire::App
