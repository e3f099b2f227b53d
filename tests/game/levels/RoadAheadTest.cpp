#include "game/camera/CameraFollow.h"
#include "game/camera/MainCamera.h"
#include "game/flow/GameManager.h"
#include "game/levels/GameLayers.h"
#include "game/levels/LevelRoadBlock.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Platform::Vector3;
using Velomire::LevelRoadBlock;

/// The far corners of the marked drawing at a stretch's start, in world space: what comes into the
/// picture first as the wheel nears it.
std::vector<Vector3> FarCornersAt(const LevelRoadBlock& block, float from) {
    std::vector<Platform::MeshRenderer*> renderers;
    block.GetObject().GetComponentsInChildren(renderers, true);
    std::vector<Vector3> corners;
    for (const Platform::MeshRenderer* renderer : renderers) {
        const Platform::Mesh& mesh = *renderer->GetMesh();
        const Platform::Transform& t = renderer->GetTransform();
        const Platform::Transform& root = block.GetTransform();
        for (int sub = 0; sub < mesh.GetSubMeshCount(); ++sub) {
            const Platform::Material* material = renderer->GetDrawMaterial(sub);
            if (!material || material->GetName() != "RoadMarked") continue;
            for (int index : mesh.GetTriangles(sub)) {
                const Vector3 world = t.TransformPoint(mesh.GetVertices()[index]);
                const float local = root.InverseTransformPoint(world).x;
                if (local >= from - 0.01f && local <= from + 1.0f && world.z > 3.0f) corners.push_back(world);
            }
        }
    }
    return corners;
}

bool InPicture(const Platform::Camera& camera, Vector3 world) {
    const Vector3 v = camera.WorldToViewportPoint(world);
    return v.z > camera.GetNearClipPlane() && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
}

// Every structure that asks for a size, on every shipped level, is in the race framing, in its
// marked look, while the wheel is still 1.5 s of its top speed away. The framing is the one the
// camera has with the player's wheel standing on the road that far before the stretch.
TEST(RoadAheadTest, EveryMarkedStretchIsInThePictureOneAndAHalfSecondsAtTopSpeedBeforeTheWheelReachesIt) {
    for (int level = 1; level <= 15; ++level) {
        TestSupport::GameHarness game;
        game.GetSettings().SetInt("level", level - 1);
        ASSERT_TRUE(game.Launch()) << game.GetStartError();
        ASSERT_TRUE(game.RunUntil([&] { return !game.IsShown("Splash") && game.IsShown("Start"); }, 5.0f));
        game.Tap(540.0f, 960.0f);
        ASSERT_TRUE(game.RunUntil([] { return Velomire::GameManager::IsGameStarted(); }, 6.0f));
        game.RunSeconds(1.0f);

        Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
        const auto* scaler = player->GetComponent<Velomire::CharacterWheelScaler>();
        const float topSpeed = std::max(scaler->startState.motorSpeed * scaler->startState.colliderRadius,
                                        scaler->endState.motorSpeed * scaler->endState.colliderRadius);
        const float lead = 1.5f * topSpeed;
        const float radius = scaler->startState.colliderRadius;
        // The wheels stop where they are, so no camera trigger changes the framing meanwhile; the
        // camera follows a stand-in for the player's wheel instead.
        player->GetObject().SetActive(false);
        Velomire::OpponentManager::GetOpponent()->GetObject().SetActive(false);
        Platform::Scene& scene = game.GetScene();
        Platform::SceneObject& eye = scene.CreateObject("StandIn");
        scene.FindComponent<Velomire::CameraFollow>()->target = &eye.GetTransform();
        const auto* physics = scene.FindSystem<Platform::PhysicsWorld2D>();
        const Platform::Camera& camera = *Velomire::MainCamera::Camera();

        std::vector<LevelRoadBlock*> blocks;
        scene.FindComponents(blocks);
        int checked = 0;
        for (const LevelRoadBlock* block : blocks) {
            float lastEnd = -1e9f;
            for (const LevelRoadBlock::MarkedStretch& stretch : block->GetMarkedStretches()) {
                // A structure of touching pieces is seen by its first.
                const bool joined = stretch.from <= lastEnd + 0.5f;
                lastEnd = std::max(lastEnd, stretch.to);
                if (joined) continue;
                const float x = block->GetTransform().TransformPoint({stretch.from, 0.0f, 0.0f}).x - lead;
                const auto hit = physics->RayCast({x, 100.0f}, {0.0f, -1.0f}, 200.0f,
                                                  static_cast<unsigned>(Velomire::GameLayers::RoadLayerMask));
                ASSERT_NE(hit.collider, nullptr) << "level " << level << ": no road at x " << x;
                eye.GetTransform().SetPosition({x, hit.point.y + radius, 0.0f});
                game.RunSeconds(1.5f);
                const std::vector<Vector3> corners = FarCornersAt(*block, stretch.from);
                ASSERT_FALSE(corners.empty()) << "level " << level << " block " << block->GetBlockNumber();
                const bool seen = std::any_of(corners.begin(), corners.end(),
                                              [&](Vector3 corner) { return InPicture(camera, corner); });
                EXPECT_TRUE(seen) << "level " << level << ", block " << block->GetBlockNumber() << ", stretch from "
                                  << stretch.from << " m: not in the picture " << lead << " m before it";
                ++checked;
            }
        }
        EXPECT_GT(checked, 0) << "level " << level;
    }
}

}  // namespace
