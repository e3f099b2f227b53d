#pragma once

#include <functional>
#include <string>

namespace Platform {

class Scene;
class SceneObject;

/// A template (prefab): a named builder that fills a fresh object tree. Making a copy of the
/// template runs the builder again on a new root, so copies never share state. The template's
/// own object (for looking at what it carries) is built once, lazily, under the scene's template
/// root, where no hook ever runs.
class Prefab {
public:
    /// Fills `root` (already named after the template) with components and children.
    using Builder = std::function<void(SceneObject& root)>;

    Prefab(std::string name, Builder builder);

    const std::string& GetName() const { return name; }
    /// The content file the template was read from, relative to the asset folder; empty for
    /// templates made in code.
    const std::string& GetSource() const { return source; }
    void SetSource(std::string file) { source = std::move(file); }
    /// Builds the tree under `root`.
    void Build(SceneObject& root) const { builder(root); }
    /// The template's own object tree, built on first use and kept inactive.
    SceneObject& GetTemplateObject(Scene& scene) const;

private:
    std::string name;
    std::string source;
    Builder builder;
    mutable SceneObject* templateObject = nullptr;
    mutable const Scene* templateScene = nullptr;
};

}  // namespace Platform
