#pragma once

#include "game/flow/ClassState.h"
#include "game/levels/Content.h"
#include "game/vehicles/Coin.h"
#include "game/vehicles/WheelRigBuilder.h"

#include "framework/pool/PoolsManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/TriggerSystem3D.h"
#include "platform/render/AnimatorSystem.h"
#include "platform/tween/TweenSystem.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace TrackTesting {

/// The sample road blocks (1, 4 and 16) the reader tests and the track tests share.
inline std::filesystem::path FixturesFolder() {
    return std::filesystem::path(VELOMIRE_SOURCE_DIR) / "tests" / "game" / "levels" / "fixtures";
}

/// A game scene's systems on the fixed clock, made the active scene, with every class-level state
/// the track code touches reset before and after each test and the error lines logged meanwhile
/// collected.
class TrackTestScene : public ::testing::Test {
protected:
    TrackTestScene() {
        Velomire::ResetClassState();
        scene.AddSystem<Platform::TweenSystem>();
        scene.AddSystem<Platform::PhysicsWorld2D>();
        scene.AddSystem<Platform::TriggerSystem3D>();
        scene.AddSystem<Platform::AnimatorSystem>();
        Platform::Application::SetActiveScene(&scene);
        Platform::Log::SetSink([this](Platform::LogLevel level, std::string_view line) {
            if (level == Platform::LogLevel::Error) errors.emplace_back(line);
        });
    }

    // The bus is cleared first, so nothing reaches components while the scene takes them apart.
    ~TrackTestScene() override { Velomire::ResetClassState(); }

    /// Registers the track's content kinds, loads the sample blocks and adds the coin template.
    void LoadSampleContent() {
        Velomire::RegisterContentKinds(scene.GetResources());
        Platform::ContentProblems problems;
        scene.GetResources().LoadFolder(FixturesFolder(), problems);
        ASSERT_TRUE(problems.Empty()) << problems.lines.front();
        scene.GetResources().AddPrefab(Velomire::MakeCoinPrefab());
    }

    /// A complete racing wheel with small-to-big settings that pass the rig's checks.
    Velomire::WheelRigBuilder::Rig BuildWheel(Velomire::WheelRigBuilder::Role role) {
        Velomire::WheelRigBuilder::Values values;
        values.role = role;
        values.startState = {40.0f, 80.0f, 0.6f, 0.0f, 0.35f, 0.35f, 0.3f, 0.1f};
        values.endState = {25.0f, 300.0f, 1.0f, 0.0f, 0.9f, 0.9f, 0.8f, 0.1f};
        values.scaleLerp = 0.002f;
        values.speedDecreaseLerp = 2.0f;
        return Velomire::WheelRigBuilder::Build(scene, values);
    }

    template <typename T>
    std::vector<T*> Active() {
        return Quarnix::Pool::PoolsManager::GetActiveElements<T>();
    }

    TestSupport::SceneRunner runner;
    Platform::Scene& scene = runner.GetScene();
    std::vector<std::string> errors;
};

}  // namespace TrackTesting
