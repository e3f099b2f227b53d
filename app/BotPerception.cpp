#include "app/BotPerception.h"

#include "game/camera/MainCamera.h"
#include "game/levels/LevelRoadBlock.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/Camera.h"

#include <algorithm>

namespace Velomire::App {

namespace {

// How finely and how far the bot follows the road into the picture, in metres.
constexpr float kViewStepMetres = 1.0f;
constexpr float kFurthestReadMetres = 250.0f;

}  // namespace

void BotPerception::ReadRoad(const Platform::Scene& scene) {
    blocks.clear();
    scene.FindComponents(blocks);
}

BotView BotPerception::See(float raceSeconds) const {
    BotView view;
    Character* player = PlayerManager::GetPlayer();
    if (!player) return view;
    auto* scaler = player->GetComponent<CharacterWheelScaler>();
    auto* body = player->GetComponent<Platform::RigidBody2D>();
    view.time = raceSeconds;
    view.playerX = player->GetPositionX();
    view.playerSpeed = body ? body->GetLinearVelocity().x : 0.0f;
    view.playerScale = scaler ? scaler->GetScale() : 1.0f;
    view.viewAheadX = ViewAheadX(view.playerX);
    view.favouredScaleAt = [this](float x) { return FavouredScaleAt(x); };
    return view;
}

float BotPerception::FavouredScaleAt(float worldX) const {
    for (const LevelRoadBlock* block : blocks) {
        if (!block->GetObject().IsActiveInHierarchy()) continue;
        const Platform::Transform& t = block->GetTransform();
        for (const LevelRoadBlock::SizeHint& hint : block->GetSizeHints()) {
            float from = t.TransformPoint({hint.from, 0.0f, 0.0f}).x;
            float to = t.TransformPoint({hint.to, 0.0f, 0.0f}).x;
            if (worldX < std::min(from, to) || worldX >= std::max(from, to)) continue;
            return OnScreen({worldX, RoadHeightAt(*block, worldX), 0.0f}) ? hint.scale : -1.0f;
        }
    }
    return -1.0f;
}

float BotPerception::RoadHeightAt(const LevelRoadBlock& block, float worldX) {
    // The road runs from the block's origin to its end marker; between them a straight line is
    // near enough to tell whether the road there is on screen.
    const Platform::Vector3 start = block.GetTransform().GetPosition();
    if (!block.endPosition) return start.y;
    const Platform::Vector3 end = block.endPosition->GetPosition();
    if (end.x == start.x) return start.y;
    const float along = std::clamp((worldX - start.x) / (end.x - start.x), 0.0f, 1.0f);
    return start.y + (end.y - start.y) * along;
}

bool BotPerception::OnScreen(Platform::Vector3 world) const {
    const Platform::Camera* shown = camera ? camera : MainCamera::Camera();
    if (!shown) return true;
    const Platform::Vector3 v = shown->WorldToViewportPoint(world);
    return v.z >= shown->GetNearClipPlane() && v.z <= shown->GetFarClipPlane() && v.x >= 0.0f && v.x <= 1.0f &&
           v.y >= 0.0f && v.y <= 1.0f;
}

float BotPerception::ViewAheadX(float wheelX) const {
    // Walk along the road from the wheel until it leaves the picture: whatever the framing (side
    // on, or looking down the track), that is as far as a player can read it.
    float seen = wheelX;
    for (float x = wheelX + kViewStepMetres; x <= wheelX + kFurthestReadMetres; x += kViewStepMetres) {
        const LevelRoadBlock* block = BlockAt(x);
        if (!block || !OnScreen({x, RoadHeightAt(*block, x), 0.0f})) break;
        seen = x;
    }
    return seen;
}

const LevelRoadBlock* BotPerception::BlockAt(float worldX) const {
    for (const LevelRoadBlock* block : blocks) {
        if (!block->GetObject().IsActiveInHierarchy() || !block->endPosition) continue;
        const float from = block->GetTransform().GetPosition().x;
        const float to = block->endPosition->GetPosition().x;
        if (worldX >= std::min(from, to) && worldX < std::max(from, to)) return block;
    }
    return nullptr;
}

}  // namespace Velomire::App
