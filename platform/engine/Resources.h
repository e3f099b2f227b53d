#pragma once

#include "platform/engine/DataAsset.h"
#include "platform/engine/Prefab.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Scene;

/// Problems found while reading content, each "file: field: what is wrong (expected ...)".
struct ContentProblems {
    /// Lines printed before the rest are summed up as "and N more problems".
    static constexpr std::size_t kReportedLines = 20;

    std::vector<std::string> lines;

    /// Records one problem in the fixed format, safe to print: control characters escaped, the
    /// file and field cut after a few hundred characters (see Clipped) and the line as PrintableLine.
    void Add(const std::string& file, const std::string& field, const std::string& what);
    bool Empty() const { return lines.empty(); }
    /// What to print: the first `cap` lines, then "and N more problems" when there are more.
    std::vector<std::string> Report(std::size_t cap = kReportedLines) const;
};

/// Reading context handed to content readers: which file, and where to put problems.
struct ContentReadContext {
    std::string file;
    ContentProblems& problems;
    /// Put before every field named, so a nested reader's "startState.radius" reads
    /// "playerWheel.startState.radius".
    std::string fieldPrefix = {};
    void Problem(const std::string& field, const std::string& what) { problems.Add(file, fieldPrefix + field, what); }
};

/// The scene's loadable resources: data assets and templates, from the asset folder (JSON) and
/// from code. Every JSON file names its kind in a "type" field; readers for each kind are
/// registered by the code that owns the kind.
class Resources {
public:
    using AssetReader = std::function<std::unique_ptr<DataAsset>(const nlohmann::json&, ContentReadContext&)>;
    using TemplateReader = std::function<Prefab::Builder(const nlohmann::json&, ContentReadContext&)>;

    explicit Resources(Scene& scene);

    void AddAsset(std::unique_ptr<DataAsset> asset);
    void AddPrefab(std::shared_ptr<Prefab> prefab);
    /// Every asset whose type derives from T, in loading order.
    template <typename T>
    std::vector<T*> LoadAllAssets() const;
    /// Every template whose root carries a component of a type derived from T (that component).
    template <typename T>
    std::vector<T*> LoadAllTemplatesWith() const;
    /// A template together with the component of type T its root carries.
    template <typename T>
    struct TemplateMatch {
        const Prefab* prefab;
        T* component;
    };
    /// Like LoadAllTemplatesWith, keeping the template each component came from.
    template <typename T>
    std::vector<TemplateMatch<T>> LoadAllTemplateMatches() const;
    const Prefab* FindPrefab(const std::string& name) const;
    const std::vector<std::shared_ptr<Prefab>>& GetPrefabs() const { return prefabs; }

    /// Registers the reader of one "type" value for asset files, or for template files.
    void RegisterAssetType(const std::string& type, AssetReader reader);
    void RegisterTemplateType(const std::string& type, TemplateReader reader);

    /// The largest content file read, bytes; the shipped ones are a few kilobytes.
    static constexpr std::uintmax_t MaxFileBytes = 4u << 20;

    /// Reads every *.json below `folder`, in path order. Problems are collected, not thrown;
    /// files with problems add nothing. A missing folder is one problem, and so is each folder
    /// below that cannot be listed, each *.json that is no regular file (a folder, a FIFO, a
    /// device) and each file over MaxFileBytes.
    void LoadFolder(const std::filesystem::path& folder, ContentProblems& problems);

    /// What `path` is when it is not a regular file ("a folder", "a FIFO", ...), or empty.
    static std::string NotAFile(const std::filesystem::path& path);
    /// Reads the whole of `path` into `text` when it is a regular file of at most `limit` bytes;
    /// otherwise returns what is wrong ("is a FIFO (expected ...)") and leaves `text` alone.
    static std::string ReadSmallFile(const std::filesystem::path& path, std::uintmax_t limit, std::string& text);

private:
    Scene& scene;
    std::vector<std::unique_ptr<DataAsset>> assets;
    std::vector<std::shared_ptr<Prefab>> prefabs;
    std::map<std::string, AssetReader> assetReaders;
    std::map<std::string, TemplateReader> templateReaders;
};

template <typename T>
std::vector<T*> Resources::LoadAllAssets() const {
    std::vector<T*> out;
    for (const auto& a : assets) {
        if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
    }
    return out;
}

}  // namespace Platform

#include "platform/engine/Scene.h"

namespace Platform {

template <typename T>
std::vector<Resources::TemplateMatch<T>> Resources::LoadAllTemplateMatches() const {
    std::vector<TemplateMatch<T>> out;
    for (const auto& p : prefabs) {
        if (T* t = p->GetTemplateObject(scene).template GetComponent<T>()) out.push_back({p.get(), t});
    }
    return out;
}

template <typename T>
std::vector<T*> Resources::LoadAllTemplatesWith() const {
    std::vector<T*> out;
    for (const auto& p : prefabs) {
        if (T* t = p->GetTemplateObject(scene).template GetComponent<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace Platform
