#pragma once

#include "platform/render/PixelImage.h"

#include <filesystem>
#include <string>
#include <unordered_map>

namespace Platform {

/// The pictures UI images name as sprites: sprite "haptic_on" is the PNG file
/// "<folder>/haptic_on.png", read the first time it is asked for and kept. A sprite that cannot
/// be read costs one error line naming the file, the first time, and is then known as missing.
class SpriteLibrary {
public:
    /// Sprites come from `folder`, e.g. "assets/sprites"; an empty folder has no sprites at all.
    explicit SpriteLibrary(std::filesystem::path folder);

    /// The picture of sprite `name`; nullptr when the name or the folder is empty, not a plain file name (it may
    /// not hold '/', '\' or start with '.'), or the file is missing or unreadable.
    const PixelImage* Get(const std::string& name);
    /// Where the sprites are read from.
    const std::filesystem::path& GetFolder() const { return folder; }
    /// Files read (or tried) since creation: one per sprite name, however often it is drawn.
    int GetReadCount() const { return reads; }

private:
    struct Entry {
        bool loaded = false;
        PixelImage image;
    };

    std::filesystem::path folder;
    std::unordered_map<std::string, Entry> entries;
    int reads = 0;
};

}  // namespace Platform
