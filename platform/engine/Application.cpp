/*
 * Holds the process-wide application values in one record behind static functions, with Boot
 * taking a scene from assembly to its loaded notification.
 */
#include "platform/engine/Application.h"

#include "platform/engine/Scene.h"

namespace Platform {

namespace {

struct ApplicationState {
    Scene* activeScene = nullptr;
    Application::StartupHook startupHook;
    bool startupRun = false;
    int targetFrameRate = -1;
    bool quitRequested = false;
};

ApplicationState& State() {
    static ApplicationState state;
    return state;
}

}  // namespace

void Application::Boot(Scene& scene, const Assembler& assemble) {
    ApplicationState& s = State();
    // Set before anything else runs, so the assembler and the hook can already call
    // GetActiveScene.
    s.activeScene = &scene;
    if (assemble) assemble(scene);
    if (!s.startupRun) {
        // Marked before the call, so a hook that boots another scene does not start itself again.
        // It is marked even when no hook is set.
        s.startupRun = true;
        if (s.startupHook) s.startupHook();
    }
    scene.NotifySceneLoaded();
}

void Application::SetStartupHook(StartupHook hook) { State().startupHook = std::move(hook); }
bool Application::HasStartupRun() { return State().startupRun; }
Scene* Application::GetActiveScene() { return State().activeScene; }
void Application::SetActiveScene(Scene* scene) { State().activeScene = scene; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
int Application::GetTargetFrameRate() { return State().targetFrameRate; }
void Application::RequestQuit() { State().quitRequested = true; }
bool Application::IsQuitRequested() { return State().quitRequested; }

// The start-up hook itself stays registered, so the next Boot runs it again.
void Application::ResetForTests() {
    ApplicationState& s = State();
    s.activeScene = nullptr;
    s.startupRun = false;
    s.quitRequested = false;
    s.targetFrameRate = -1;
}

}  // namespace Platform
