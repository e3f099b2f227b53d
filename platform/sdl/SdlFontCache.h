#pragma once

#include "platform/sdl/SdlFontFiles.h"

#include <SDL_ttf.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

/// The opened fonts, one per pixel size and weight, for the text measurer and the renderer (an
/// internal header of platform/sdl). It keeps SDL2_ttf started while it lives; SDL2_ttf needs no
/// window or video driver, so text is measured headless too.
class SdlFontCache {
public:
    /// Starts SDL2_ttf and checks both files with CheckFontFile. On failure returns nullptr and puts
    /// one line naming the file and the cause into `error`.
    static std::unique_ptr<SdlFontCache> Create(const SdlFontFiles& files, std::string& error);
    SdlFontCache(const SdlFontCache&) = delete;
    SdlFontCache& operator=(const SdlFontCache&) = delete;
    ~SdlFontCache();

    /// The font at `pixelSize` (clamped to 1..1024), opened on first use and kept. nullptr only when
    /// the file can no longer be opened; that is logged once.
    TTF_Font* Get(int pixelSize, bool bold);

private:
    struct Entry {
        int pixelSize;
        bool bold;
        TTF_Font* font;
        std::uint64_t lastUse;
    };

    explicit SdlFontCache(SdlFontFiles files);

    SdlFontFiles files;
    std::vector<Entry> fonts;
    std::uint64_t uses = 0;
    bool reportedFailure = false;
};

}  // namespace Platform
