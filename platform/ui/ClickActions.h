#pragma once

#include "platform/engine/SceneObject.h"
#include "platform/ui/ObjectLifetime.h"

#include <functional>
#include <vector>

namespace Platform {

/// The actions a scene binds to a button's click: each one is bound to a scene object, and
/// invoking runs them in the order they were added, skipping those whose object has been
/// destroyed. Usual use, from the code that builds the scene:
///
///     nextButton.onClick.Add<&Success::OnNextClick>(success);
class ClickActions {
public:
    using Action = std::function<void()>;

    /// Binds `action` to `target`: it runs on Invoke for as long as `target` exists. An empty action
    /// is refused with an error line.
    void Add(SceneObject& target, Action action);
    /// Binds a component's method (public, taking nothing); it runs while the component's object exists.
    template <auto Method, typename T>
    void Add(T& component) {
        T* self = &component;
        Add(component.GetObject(), [self] { std::invoke(Method, self); });
    }
    /// Runs every action whose object still exists, in binding order. Actions added meanwhile
    /// first run on the next Invoke.
    void Invoke() const;
    /// Forgets every action.
    void Clear() { actions.clear(); }
    /// Actions bound, those of destroyed objects included.
    int GetCount() const { return static_cast<int>(actions.size()); }
    /// Whether no action is bound.
    bool IsEmpty() const { return actions.empty(); }

private:
    struct Bound {
        ObjectLifetime::Handle target;
        Action action;
    };

    std::vector<Bound> actions;
};

}  // namespace Platform
