#include "framework/core/TweenManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenSystem.h"

#include <stdexcept>

namespace Quarnix::Core {

namespace {

bool g_initialized = false;

}  // namespace

Platform::TweenEngine* TweenManager::Engine() {
    Platform::Scene* scene = Platform::Application::GetActiveScene();
    if (!scene) return nullptr;
    Platform::TweenSystem* system = scene->FindSystem<Platform::TweenSystem>();
    return system ? &system->GetEngine() : nullptr;
}

void TweenManager::Initialize() {
    if (g_initialized) return;
    Platform::Scene* scene = Platform::Application::GetActiveScene();
    if (!scene) throw std::logic_error("The tweening set-up needs an active scene to find its tween system in.");
    // A scene without its tween system is a set-up fault the scene itself reports (and aborts on).
    Platform::TweenEngine* engine = &scene->GetSystem<Platform::TweenSystem>().GetEngine();
    g_initialized = true;
    Subscribe();
    // Our engine never recycles handles across kills and has no safe mode; it logs only
    // errors. What is left to set is the capacity and the defaults.
    engine->SetCapacity(500, 100);
    engine->SetDefaultEase(Platform::Ease::Linear);
    engine->SetDefaultUpdate(Platform::UpdateClock::ScaledFrame);
}

bool TweenManager::IsInitialized() { return g_initialized; }

void TweenManager::ResetForTests() {
    if (g_initialized) {
        Events::ApplicationResumed -= Callback<>::Bind<&TweenManager::OnApplicationResumed>();
        Events::ApplicationPaused -= Callback<>::Bind<&TweenManager::OnApplicationPaused>();
    }
    g_initialized = false;
}

void TweenManager::Subscribe() {
    Events::ApplicationResumed = Events::ApplicationResumed + Callback<>::Bind<&TweenManager::OnApplicationResumed>();
    Events::ApplicationPaused = Events::ApplicationPaused + Callback<>::Bind<&TweenManager::OnApplicationPaused>();
}

void TweenManager::OnApplicationPaused() {
    if (Platform::TweenEngine* engine = Engine()) engine->PauseAll();
}

void TweenManager::OnApplicationResumed() {
    if (Platform::TweenEngine* engine = Engine()) engine->PlayAll();
}

}  // namespace Quarnix::Core
