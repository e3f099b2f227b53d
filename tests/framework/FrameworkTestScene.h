#pragma once

#include "framework/core/ClassState.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/tween/TweenSystem.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace FrameworkTesting {

/// A scene with its tween system, made the active scene, with the framework's class-level
/// state (pools, asset registry, application component, tweening set-up, event bus) reset before
/// and after each test, and the error lines logged meanwhile collected.
class FrameworkTestScene : public ::testing::Test {
protected:
    FrameworkTestScene() {
        Quarnix::ResetClassState();
        scene.AddSystem<Platform::TweenSystem>();
        Platform::Application::SetActiveScene(&scene);
        Platform::Log::SetSink([this](Platform::LogLevel level, std::string_view line) {
            if (level == Platform::LogLevel::Error) errors.emplace_back(line);
            if (level == Platform::LogLevel::Warning) warnings.emplace_back(line);
        });
    }

    ~FrameworkTestScene() override { Quarnix::ResetClassState(); }

    Platform::TweenEngine& Tweens() { return scene.GetSystem<Platform::TweenSystem>().GetEngine(); }

    TestSupport::SceneRunner runner;
    Platform::Scene& scene = runner.GetScene();
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

}  // namespace FrameworkTesting
