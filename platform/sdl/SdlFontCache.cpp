/*
 * Opens fonts on demand and keeps them in a short list that Get searches from the front. Each hit
 * or new font is stamped with a rising use counter, and the lowest stamp is closed when the list
 * is full. The cache owns the fonts it hands out, and a later Get may close one, so a returned
 * pointer should not be kept across calls.
 */
#include "platform/sdl/SdlFontCache.h"

#include "platform/engine/Log.h"
#include "platform/sdl/SdlFontCheck.h"

#include <algorithm>
#include <utility>

namespace Platform {

namespace {

// Window resizes make new sizes; beyond this many open fonts the least recently used one is closed.
constexpr std::size_t kMaxOpenFonts = 24;
constexpr int kMaxPixelSize = 1024;

}  // namespace

std::unique_ptr<SdlFontCache> SdlFontCache::Create(const SdlFontFiles& files, std::string& error) {
    if (TTF_Init() != 0) {
        error = std::string("cannot start SDL2_ttf for text: ") + TTF_GetError();
        return nullptr;
    }
    // SDL2_ttf counts its starts. From here the cache's destructor does the matching TTF_Quit,
    // also when a bad file makes this function return early.
    std::unique_ptr<SdlFontCache> cache(new SdlFontCache(files));
    for (const std::string* path : {&files.regular, &files.bold}) {
        if (const std::string problem = CheckFontFile(*path); !problem.empty()) {
            error = "cannot use the font file '" + *path + "': " + problem;
            return nullptr;
        }
    }
    return cache;
}

SdlFontCache::SdlFontCache(SdlFontFiles f) : files(std::move(f)) {}

SdlFontCache::~SdlFontCache() {
    // Fonts must be closed while SDL2_ttf is still running.
    for (const Entry& e : fonts) TTF_CloseFont(e.font);
    TTF_Quit();
}

TTF_Font* SdlFontCache::Get(int pixelSize, bool bold) {
    // Clamped before the search, so sizes 0 and 1 share one entry.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    ++uses;
    for (Entry& e : fonts) {
        if (e.pixelSize == pixelSize && e.bold == bold) {
            e.lastUse = uses;
            return e.font;
        }
    }
    const std::string& path = bold ? files.bold : files.regular;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        // One flag covers both weights and all sizes. The failure itself is not stored, so the
        // next call tries the file again.
        if (!reportedFailure) {
            Log::Error("Cannot open the font file '" + path + "' at " + std::to_string(pixelSize) +
                       " pixels: " + TTF_GetError() + "; text of that size is not drawn.");
            reportedFailure = true;
        }
        return nullptr;
    }
    // Room is made only after the new font has opened, so a failed open costs no cached font.
    if (fonts.size() >= kMaxOpenFonts) {
        auto oldest = std::min_element(fonts.begin(), fonts.end(),
                                       [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        TTF_CloseFont(oldest->font);
        fonts.erase(oldest);
    }
    fonts.push_back({pixelSize, bold, font, uses});
    return font;
}

}  // namespace Platform
