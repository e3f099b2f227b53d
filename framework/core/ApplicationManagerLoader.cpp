/*
 * Creates the application component's object once, guarded by a process-wide flag.
 */
#include "framework/core/ApplicationManagerLoader.h"

#include "framework/core/ApplicationManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"

#include <stdexcept>

namespace Quarnix::Core {

namespace {

bool g_initialized = false;

}  // namespace

void ApplicationManagerLoader::Initialize() {
    if (g_initialized) return;
    Platform::Scene* scene = Platform::Application::GetActiveScene();
    if (!scene) throw std::logic_error("The application component needs an active scene to live in.");
    // Set after the scene check, so a call that threw can be repeated, and before the object is
    // created, so a nested call returns at once.
    g_initialized = true;
    scene->CreateObject("ApplicationManager").AddComponent<ApplicationManager>();
}

bool ApplicationManagerLoader::IsInitialized() { return g_initialized; }

void ApplicationManagerLoader::ResetForTests() { g_initialized = false; }

}  // namespace Quarnix::Core
