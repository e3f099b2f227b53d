#pragma once

#include "platform/engine/Loop.h"
#include "platform/engine/Scene.h"

#include <functional>

namespace TestSupport {

/// A bare scene with its loop on the fixed headless clock (1/60 s frames).
class SceneRunner {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    SceneRunner();

    Platform::Scene& GetScene() { return scene; }
    Platform::Loop& GetLoop() { return loop; }
    void RunFrames(int frames, float dt = kFrame);
    void RunSeconds(float seconds, float dt = kFrame);
    /// Runs frames until `done` holds or `maxFrames` pass; true if it held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

private:
    Platform::Scene scene;
    Platform::Loop loop;
};

}  // namespace TestSupport
