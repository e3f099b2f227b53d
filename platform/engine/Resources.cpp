#include "platform/engine/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Platform {

void ContentProblems::Add(const std::string& file, const std::string& field, const std::string& what) {
    lines.push_back(file + ": " + field + ": " + what);
}

Resources::Resources(Scene& s) : scene(s) {}

void Resources::AddAsset(std::unique_ptr<DataAsset> asset) { assets.push_back(std::move(asset)); }

void Resources::AddPrefab(std::shared_ptr<Prefab> prefab) { prefabs.push_back(std::move(prefab)); }

const Prefab* Resources::FindPrefab(const std::string& name) const {
    for (const auto& p : prefabs) {
        if (p->GetName() == name) return p.get();
    }
    return nullptr;
}

void Resources::RegisterAssetType(const std::string& type, AssetReader reader) {
    assetReaders[type] = std::move(reader);
}

void Resources::RegisterTemplateType(const std::string& type, TemplateReader reader) {
    templateReaders[type] = std::move(reader);
}

void Resources::LoadFolder(const std::filesystem::path& folder, ContentProblems& problems) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        problems.Add(folder.string(), "(folder)", "is not a readable folder (expected the game's asset folder)");
        return;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec) problems.Add(folder.string(), "(folder)", "could not be listed: " + ec.message());
    std::sort(files.begin(), files.end());

    for (const fs::path& path : files) {
        std::string relative = fs::relative(path, folder, ec).generic_string();
        if (ec || relative.empty()) relative = path.generic_string();
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            problems.Add(relative, "(file)", "cannot be opened for reading");
            continue;
        }
        std::stringstream buffer;
        buffer << in.rdbuf();
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(buffer.str());
        } catch (const nlohmann::json::parse_error& e) {
            problems.Add(relative, "(file)",
                         "is not valid JSON at byte " + std::to_string(e.byte) + " (expected a JSON object)");
            continue;
        } catch (const nlohmann::json::exception& e) {
            // The text is well formed but holds something the reader cannot represent, such as a
            // number beyond the range of a double ("1e9999").
            std::string what = e.what();
            if (auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
            problems.Add(relative, "(file)", "is not valid JSON: " + what + " (expected a JSON object)");
            continue;
        }
        if (!doc.is_object()) {
            problems.Add(relative, "(file)", "is not a JSON object (expected an object with a \"type\" field)");
            continue;
        }
        auto typeIt = doc.find("type");
        if (typeIt == doc.end() || !typeIt->is_string()) {
            problems.Add(relative, "type", "is missing or not a string (expected the content kind, such as \"Level\")");
            continue;
        }
        const std::string type = typeIt->get<std::string>();
        std::size_t before = problems.lines.size();
        ContentReadContext context{relative, problems};
        std::string name = path.stem().string();
        if (auto a = assetReaders.find(type); a != assetReaders.end()) {
            std::unique_ptr<DataAsset> asset = a->second(doc, context);
            if (asset && problems.lines.size() == before) {
                asset->name = name;
                asset->source = relative;
                assets.push_back(std::move(asset));
            }
        } else if (auto t = templateReaders.find(type); t != templateReaders.end()) {
            Prefab::Builder builder = t->second(doc, context);
            if (builder && problems.lines.size() == before) {
                std::string prefabName = name;
                if (auto n = doc.find("name"); n != doc.end() && n->is_string()) prefabName = n->get<std::string>();
                prefabs.push_back(std::make_shared<Prefab>(prefabName, std::move(builder)));
            }
        } else {
            std::string known;
            for (const auto& [k, v] : assetReaders) known += (known.empty() ? "" : ", ") + k;
            for (const auto& [k, v] : templateReaders) known += (known.empty() ? "" : ", ") + k;
            problems.Add(relative, "type",
                         "\"" + type + "\" is not a known content kind (expected one of: " + known + ")");
        }
    }
}

}  // namespace Platform
