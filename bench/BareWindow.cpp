// The cheapest window the game could be: the game's own window, renderer and frame pacer, clearing
// and presenting an empty frame at 60 frames a second, for a given number of frames. The screen
// benchmark runs it beside the game to tell what the game's own drawing costs. With
// --sdl-default it is instead a plain SDL window on the renderer SDL picks by itself (the GPU
// driver, emulated on the CPU under Xvfb), with the same pacer: what any SDL program's empty
// window costs on the machine.
//     velomire_bare_window 600 [--sdl-default]
#include "platform/engine/Scene.h"
#include "platform/sdl/SdlFramePacer.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

int RunSdlDefault(long frames) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "velomire_bare_window: SDL's video could not start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "velomire_bare_window: cannot open the window: %s\n", SDL_GetError());
        return 1;
    }
    Platform::SdlFramePacer pacer;
    for (long i = 0; i < frames; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        pacer.NextFrame(60);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 600;
    const bool sdlDefault = argc > 2 && std::strcmp(argv[2], "--sdl-default") == 0;
    if (frames < 1 || (argc > 2 && !sdlDefault) || argc > 3) {
        std::fprintf(stderr,
                     "velomire_bare_window: usage: velomire_bare_window FRAMES [--sdl-default], FRAMES a whole "
                     "number of at least 1\n");
        return 2;
    }
    if (sdlDefault) return RunSdlDefault(frames);
    Platform::SdlWindow::Def def;
    def.requireDisplay = true;
    std::string error;
    std::unique_ptr<Platform::SdlWindow> window = Platform::SdlWindow::Create(def, error);
    if (!window) {
        std::fprintf(stderr, "velomire_bare_window: %s\n", error.c_str());
        return 1;
    }
    // An empty scene: the frame is cleared to black and nothing is drawn on it.
    Platform::Scene scene;
    Platform::SdlFramePacer pacer;
    for (long i = 0; i < frames; ++i) {
        window->PumpEvents();
        pacer.NextFrame(60);
        window->GetRenderBackend().DrawFrame(scene, nullptr);
        window->GetRenderBackend().Present();
    }
    return 0;
}
