/*
 * Builds a template's own object tree under the scene's template root on first request, keeps it,
 * and builds afresh when a different scene asks.
 */
#include "platform/engine/Prefab.h"

#include "platform/engine/Scene.h"

namespace Platform {

Prefab::Prefab(std::string n, Builder b) : name(std::move(n)), builder(std::move(b)) {}

SceneObject& Prefab::GetTemplateObject(Scene& scene) const {
    if (!templateObject || templateScene != &scene) {
        templateObject = &scene.CreateObject(name, &scene.GetTemplateRoot());
        templateScene = &scene;
        builder(*templateObject);
    }
    return *templateObject;
}

}  // namespace Platform
