#pragma once

namespace Platform {

class Scene;

/// A service that lives with a scene and takes part in the loop: physics, tweens, UI input,
/// rendering. The loop calls the hooks of every system in the order they were added.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;

    /// At the start of a frame, before its physics steps: input gathered since the previous frame
    /// is handed on here.
    virtual void FrameBegin() {}
    /// After the components' physics-step hooks, once per physics step. dt in seconds (0.02).
    virtual void PhysicsStep(float /*dt*/) {}
    /// After the components' per-frame hooks and routines. Scaled and real frame time, seconds.
    virtual void FrameUpdate(float /*scaledDt*/, float /*unscaledDt*/) {}
    /// After the late hooks and the IK pass: per-frame work that must see final placements.
    virtual void LateFrame() {}
};

}  // namespace Platform
