#pragma once

#include "framework/core/ClassState.h"

#include "platform/engine/Application.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Scene.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace UiTesting {

/// A scene with tweens and the event system, made active, with a canvas at the reference size
/// (one screen pixel per canvas unit). Class-level state is reset before and after each test.
class UiTestScene : public ::testing::Test {
protected:
    UiTestScene() {
        Quarnix::ResetClassState();
        Platform::Application::SetActiveScene(&scene);
        canvasObject.SetLayer(Platform::Layers::UI);
    }
    ~UiTestScene() override { Quarnix::ResetClassState(); }

    /// An interface object on the UI layer with a rectangle placed by its lower-left corner in its
    /// parent's rectangle (canvas units) and, when asked, an image.
    Platform::SceneObject& Panel(Platform::SceneObject& parent, const std::string& name, Platform::Vector2 lowerLeft,
                                 Platform::Vector2 size, bool withImage = true) {
        Platform::SceneObject& o = scene.CreateObject(name, &parent);
        o.SetLayer(Platform::Layers::UI);
        auto& rect = o.AddComponent<Platform::RectTransform>();
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.pivot = {0.5f, 0.5f};
        rect.SetAnchoredPosition(lowerLeft + size * 0.5f);
        rect.SetSizeDelta(size);
        if (withImage) o.AddComponent<Platform::Image>();
        return o;
    }

    void Press(Platform::Vector2 at, int pointer = 0) { events.OnPointerDown({pointer, at, {}, at}); }
    void Release(Platform::Vector2 at, int pointer = 0) { events.OnPointerUp({pointer, at, {}, {}}); }
    void Tap(Platform::Vector2 at) {
        Press(at);
        Release(at);
    }

    TestSupport::SceneRunner runner;
    Platform::Scene& scene = runner.GetScene();
    Platform::TweenSystem& tweens = scene.AddSystem<Platform::TweenSystem>();
    Platform::EventSystem& events = scene.AddSystem<Platform::EventSystem>(scene);
    Platform::SceneObject& canvasObject = scene.CreateObject("Canvas");
    Platform::Canvas& canvas = canvasObject.AddComponent<Platform::Canvas>();
};

}  // namespace UiTesting
