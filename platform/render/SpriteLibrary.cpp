/*
 * Loads sprites on first request and remembers the outcome by name, good or bad, so a failed one
 * is neither read nor logged again.
 */
#include "platform/render/SpriteLibrary.h"

#include "platform/engine/Log.h"
#include "platform/render/PngFile.h"

#include <utility>

namespace Platform {

SpriteLibrary::SpriteLibrary(std::filesystem::path f) : folder(std::move(f)) {}

const PixelImage* SpriteLibrary::Get(const std::string& name) {
    if (name.empty() || folder.empty()) return nullptr;
    if (auto it = entries.find(name); it != entries.end()) return it->second.loaded ? &it->second.image : nullptr;

    // The entry goes in before the checks, so each early return below leaves the name known as
    // missing. An unordered_map keeps its elements in place when it grows, so image pointers
    // handed out earlier still hold.
    Entry& entry = entries[name];
    ++reads;
    if (name.find_first_of("/\\") != std::string::npos || name.front() == '.') {
        Log::Error("Sprite '" + name + "' is not a plain file name (expected a name such as \"haptic_on\" for " +
                   (folder / "haptic_on.png").string() + "); it is drawn as a plain rectangle.");
        return nullptr;
    }
    const std::filesystem::path path = folder / (name + ".png");
    std::string error;
    if (!PngFile::Read(path.string(), entry.image, error)) {
        Log::Error("Sprite '" + name + "' cannot be read, it is drawn as a plain rectangle: " + error);
        return nullptr;
    }
    entry.loaded = true;
    return &entry.image;
}

}  // namespace Platform
