#include "framework/core/ClassState.h"

#include "framework/core/ApplicationManagerLoader.h"
#include "framework/core/ScriptableManager.h"
#include "framework/core/TweenManager.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "framework/ui/CanvasElement.h"

#include "platform/state/ClassState.h"

namespace Quarnix {

void ResetClassState() {
    // The listeners go first, so nothing hears the rest being put back.
    Events::ClearAllForTests();
    Pool::PoolsManager::ResetForTests();
    Scriptable::ScriptableManager::ResetForTests();
    Core::ApplicationManagerLoader::ResetForTests();
    Core::TweenManager::ResetForTests();
    UI::CanvasElement::ResetForTests();
    Platform::ResetClassState();
}

}  // namespace Quarnix
