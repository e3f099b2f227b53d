#include "platform/ui/ClickActions.h"

#include "platform/engine/Errors.h"

#include <utility>

namespace Platform {

void ClickActions::Add(SceneObject& target, Action action) {
    if (!action) {
        Refuse("ClickActions::Add", "the action bound to '" + target.GetName() + "' is empty; nothing was bound.");
        return;
    }
    actions.push_back({ObjectLifetime::Watch(target), std::move(action)});
}

void ClickActions::Invoke() const {
    const std::size_t count = actions.size();
    for (std::size_t i = 0; i < count && i < actions.size(); ++i) {
        if (!actions[i].target.Get()) continue;
        // An action may add or clear actions, moving the list under the call, so it runs from a copy.
        const Action action = actions[i].action;
        action();
    }
}

}  // namespace Platform
