#include "app/CommandLine.h"
#include "app/web/WebGame.h"

#include "platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

namespace {

int Start(int argc, char** argv) {
    Velomire::App::ParseResult parsed = Velomire::App::ParseCommandLine(argc, argv);
    if (const std::optional<int> stop = Velomire::App::ReportStop(parsed)) return *stop;
    Velomire::App::Options options = parsed.options;
    if (options.dataDir.empty()) options.dataDir = Platform::WebStorage::Folder;
    // The page's files put the content here (see web/CMakeLists.txt).
    if (options.assetsDir.empty()) options.assetsDir = "/assets";
    // The page lives on after main returns; so does the game, until the tab closes.
    auto* game = new Velomire::App::WebGame(options);
    std::string error;
    if (!game->Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        delete game;
        return 1;
    }
    emscripten_set_main_loop_arg([](void* g) { static_cast<Velomire::App::WebGame*>(g)->AnimationFrame(); }, game, 0,
                                 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing below is meant to throw; if something does (memory running out while the page
    // starts), the console gets one line saying so rather than an abort with no reason.
    try {
        return Start(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velomire: could not start: %s\n", e.what());
        return 1;
    }
}
