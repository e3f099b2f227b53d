#include "framework/core/AutoLoader.h"

#include "framework/core/ApplicationManagerLoader.h"
#include "framework/core/ScriptableManager.h"
#include "framework/core/TweenManager.h"
#include "framework/pool/PoolsManager.h"

namespace Quarnix::Core {

namespace {

using Initializer = void (*)();

// The auto-loadable classes in declaration order; a static list instead of run-time reflection.
constexpr Initializer kAutoLoadables[] = {
    &Scriptable::ScriptableManager::Initialize,
    &Pool::PoolsManager::Initialize,
    &ApplicationManagerLoader::Initialize,
    &TweenManager::Initialize,
};

}  // namespace

void AutoLoader::LoadAutoLoadableObjects() {
    for (Initializer init : kAutoLoadables) init();
}

}  // namespace Quarnix::Core
