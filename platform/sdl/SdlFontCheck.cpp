/*
 * Tries a font file out by opening it, measuring a sample line and drawing it into a surface that
 * is thrown away. The first step that fails supplies the answer, in SDL2_ttf's own words.
 */
#include "platform/sdl/SdlFontCheck.h"

#include <SDL_ttf.h>

namespace Platform {

namespace {

// What the check draws: the screens' letters, digits and signs.
constexpr const char* kSampleText =
    "LEVEL 0123456789 Go! +x%.,:-/ abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

std::string CheckFontFile(const std::string& path) {
    // Paired with the TTF_Quit below; as starts are counted, the check works alone or while a font
    // cache is alive.
    if (TTF_Init() != 0) return std::string("SDL2_ttf cannot start: ") + TTF_GetError();
    std::string problem;
    TTF_Font* font = TTF_OpenFont(path.c_str(), 16);
    if (!font) {
        problem = TTF_GetError();
    } else {
        int width = 0;
        int height = 0;
        // An empty extent counts as a failure even when the call itself reports success.
        if (TTF_SizeUTF8(font, kSampleText, &width, &height) != 0 || width <= 0 || height <= 0) {
            problem = std::string("its letters cannot be measured: ") + TTF_GetError();
        } else if (SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, kSampleText, SDL_Color{255, 255, 255, 255})) {
            SDL_FreeSurface(drawn);
        } else {
            problem = std::string("its letters cannot be drawn: ") + TTF_GetError();
        }
        TTF_CloseFont(font);
    }
    TTF_Quit();
    // The full stop is dropped so that callers can build the text into a line of their own.
    if (!problem.empty() && problem.back() == '.') problem.pop_back();
    return problem;
}

}  // namespace Platform
