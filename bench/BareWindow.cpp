// The cheapest window the game could be: the game's own window, renderer and frame pacer, clearing
// and presenting an empty frame at 60 frames a second, for a given number of frames. The screen
// benchmark runs it beside the game to tell what the game's own drawing costs.
//     velomire_bare_window 600
#include "platform/engine/Scene.h"
#include "platform/sdl/SdlFramePacer.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/sdl/SdlWindow.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 600;
    if (frames < 1) {
        std::fprintf(stderr, "velomire_bare_window: the frame count must be a whole number of at least 1\n");
        return 2;
    }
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
