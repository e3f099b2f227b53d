#pragma once

#include <functional>

namespace Platform {

class Scene;

/// Process-level application state: the active scene, the start-up hook, the target frame rate
/// and the quit request.
class Application {
public:
    using StartupHook = std::function<void()>;
    using Assembler = std::function<void(Scene&)>;

    /// Makes `scene` active, lets `assemble` create its objects and components, runs the start-up
    /// hook (once per process, before the first scene-loaded notification), then announces that
    /// the scene has loaded.
    static void Boot(Scene& scene, const Assembler& assemble);
    /// The hook that Boot runs once per process. Usually the framework's auto-loader.
    static void SetStartupHook(StartupHook hook);
    static bool HasStartupRun();

    /// The scene being played; nullptr before Boot.
    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* scene);

    /// Frames per second the window loop aims for; -1 means as fast as the display allows.
    static void SetTargetFrameRate(int fps);
    static int GetTargetFrameRate();

    static void RequestQuit();
    static bool IsQuitRequested();

    /// Forgets the active scene, the start-up run and the quit request, for a fresh test.
    static void ResetForTests();
};

}  // namespace Platform
