/*
 * Turns a folder tree of JSON files into stored assets and prefabs, noting problems and carrying
 * on rather than stopping at the first bad file. Readers must be registered by content kind before
 * LoadFolder runs. It then lists the files, reads each under a size limit, parses it and passes
 * the object to the reader its "type" field selects. Readers report into the same ContentProblems
 * as the loader, and an item is kept only if its reader added nothing there. Items added from code
 * join the same lists, and FindPrefab searches them in order.
 */
#include "platform/engine/Resources.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <fstream>

namespace Platform {

void ContentProblems::Add(const std::string& file, const std::string& field, const std::string& what) {
    lines.push_back(PrintableLine(Clipped(file) + ": " + Clipped(field) + ": " + what));
}

std::vector<std::string> ContentProblems::Report(std::size_t cap) const {
    if (lines.size() <= cap) return lines;
    // The summary line comes on top of the cap: 12 problems with a cap of 10 give 10 lines plus
    // "and 2 more problems", so 11 in all.
    std::vector<std::string> shown(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(cap));
    const std::size_t more = lines.size() - cap;
    shown.push_back("and " + std::to_string(more) + " more problem" + (more == 1 ? "" : "s"));
    return shown;
}

Resources::Resources(Scene& s) : scene(s) {}

void Resources::AddAsset(std::unique_ptr<DataAsset> asset) { assets.push_back(std::move(asset)); }

// `prefab` must not be null, because FindPrefab calls through each entry it passes.
void Resources::AddPrefab(std::shared_ptr<Prefab> prefab) { prefabs.push_back(std::move(prefab)); }

// Names are not kept unique: the earliest added prefab with an exactly equal name wins. Gives null
// when none matches.
const Prefab* Resources::FindPrefab(const std::string& name) const {
    for (const auto& p : prefabs) {
        if (p->GetName() == name) return p.get();
    }
    return nullptr;
}

// Registering a kind again replaces its earlier reader. A kind registered both here and as a
// template goes to the asset reader, which LoadFolder looks up first.
void Resources::RegisterAssetType(const std::string& type, AssetReader reader) {
    assetReaders[type] = std::move(reader);
}

void Resources::RegisterTemplateType(const std::string& type, TemplateReader reader) {
    templateReaders[type] = std::move(reader);
}

namespace {

namespace fs = std::filesystem;

/// Collects the *.json below `folder` (and below each sub-folder), naming every folder that cannot
/// be listed and every *.json entry that is not a regular file.
void ListJson(const fs::path& root, const fs::path& folder, std::vector<fs::path>& files, ContentProblems& problems) {
    std::error_code ec;
    std::vector<fs::path> entries;
    // The paths are collected before any is visited, so this folder's handle is closed before the
    // recursion. If listing fails midway, the entries already found are still handled below.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    if (ec) {
        std::string name = folder.lexically_relative(root).generic_string();
        // The top folder relative to itself is ".", which would tell the reader nothing, so its
        // own path is shown.
        if (name.empty() || name == ".") name = folder.generic_string();
        problems.Add(name, "(folder)", "could not be listed: " + std::error_code(ec).message());
    }
    for (const fs::path& path : entries) {
        std::error_code statError;
        const fs::file_status status = fs::status(path, statError);
        if (fs::is_directory(status)) {
            if (path.extension() == ".json") {
                problems.Add(path.lexically_relative(root).generic_string(), "(file)",
                             "is a folder (expected a JSON file)");
            }
            // Linked folders are not followed, so a link back up cannot loop.
            if (!fs::is_symlink(fs::symlink_status(path, statError))) ListJson(root, path, files, problems);
        } else if (path.extension() == ".json") {
            // Anything that is not a folder is kept, even a dangling link or a FIFO; ReadSmallFile
            // reports those later.
            files.push_back(path);
        }
    }
}

}  // namespace

std::string Resources::NotAFile(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    switch (status.type()) {
        case fs::file_type::regular:
            return {};
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a FIFO";
        case fs::file_type::block:
            return "a block device";
        case fs::file_type::character:
            return "a character device";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::not_found:
            // status() follows links and symlink_status() does not, so a link whose target is gone
            // can be told from a path that does not exist.
            return fs::is_symlink(fs::symlink_status(path, ec)) ? "a link to nothing" : "missing";
        default:
            return "not a regular file";
    }
}

// Returns an empty string on success, otherwise the end of a sentence about the file. `text` is
// assigned only on success.
std::string Resources::ReadSmallFile(const fs::path& path, std::uintmax_t limit, std::string& text) {
    // The kind is checked before opening, since opening a FIFO can block until something writes to
    // it.
    if (const std::string kind = NotAFile(path); !kind.empty()) return "is " + kind + " (expected a regular file)";
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > limit) {
        return "is " + std::to_string(size) + " bytes, over the " + std::to_string(limit) +
               "-byte limit on a content file (expected a smaller file)";
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be opened for reading";
    // Read no more than the limit allows even when the file grows after the size was taken.
    std::string bytes(static_cast<std::size_t>(std::min(size, limit)) + 1, '\0');
    // The buffer has one byte more than needed, so a read normally ends at end of file. That sets
    // failbit, which is why only bad() counts as an error below.
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::uintmax_t>(in.gcount());
    if (got > limit) {
        return "is over the " + std::to_string(limit) + "-byte limit on a content file (expected a smaller file)";
    }
    if (in.bad()) return "could not be read";
    bytes.resize(static_cast<std::size_t>(got));
    text = std::move(bytes);
    return {};
}

void Resources::LoadFolder(const std::filesystem::path& folder, ContentProblems& problems) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        problems.Add(folder.string(), "(folder)", "is not a readable folder (expected the game's asset folder)");
        return;
    }
    std::vector<fs::path> files;
    ListJson(folder, folder, files, problems);
    // Directory order is unspecified. Sorting makes the load order repeatable, and with it the
    // problem order and which of two equally named prefabs is found.
    std::sort(files.begin(), files.end());

    for (const fs::path& path : files) {
        std::string relative = path.lexically_relative(folder).generic_string();
        if (ec || relative.empty()) relative = path.generic_string();
        std::string text;
        if (const std::string problem = ReadSmallFile(path, MaxFileBytes, text); !problem.empty()) {
            problems.Add(relative, "(file)", problem);
            continue;
        }
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            problems.Add(relative, "(file)",
                         "is not valid JSON at byte " + std::to_string(e.byte) + " (expected a JSON object)");
            continue;
        } catch (const nlohmann::json::exception& e) {
            // The text is well formed but holds something the reader cannot represent, such as a
            // number beyond the range of a double ("1e9999").
            std::string what = e.what();
            // The library's messages begin with a bracketed id, such as
            // "[json.exception.out_of_range.406] "; only the text after it is kept.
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
        // A reader may report a problem and still return an object. Comparing counts catches that:
        // 3 lines before and 5 after means the item is dropped.
        std::size_t before = problems.lines.size();
        ContentReadContext context{relative, problems};
        std::string name = path.stem().string();
        if (auto a = assetReaders.find(type); a != assetReaders.end()) {
            std::unique_ptr<DataAsset> asset = a->second(doc, context);
            if (asset && problems.lines.size() == before) {
                // Set after the reader has run, so the file decides: "levels/cave.json" gives the
                // name "cave", whatever the reader put there.
                asset->name = name;
                asset->source = relative;
                assets.push_back(std::move(asset));
            }
        } else if (auto t = templateReaders.find(type); t != templateReaders.end()) {
            Prefab::Builder builder = t->second(doc, context);
            if (builder && problems.lines.size() == before) {
                std::string prefabName = name;
                // A template may name itself; without a string "name" field the file's stem stays.
                if (auto n = doc.find("name"); n != doc.end() && n->is_string()) prefabName = n->get<std::string>();
                // The builder is only stored here; no objects are built while loading.
                auto prefab = std::make_shared<Prefab>(prefabName, std::move(builder));
                prefab->SetSource(relative);
                prefabs.push_back(std::move(prefab));
            }
        } else {
            std::string known;
            for (const auto& [k, v] : assetReaders) known += (known.empty() ? "" : ", ") + k;
            for (const auto& [k, v] : templateReaders) known += (known.empty() ? "" : ", ") + k;
            problems.Add(relative, "type",
                         Quoted(type, '"') + " is not a known content kind (expected one of: " + known + ")");
        }
    }
}

}  // namespace Platform
