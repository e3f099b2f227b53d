#pragma once

#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "game/flow/GameManager.h"

#include "framework/events/Events.h"

#include "platform/storage/MemorySettingsStore.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Bench {

/// The whole game, headless, with its settings in memory so the disk does not enter the figures.
class HeadlessGame {
public:
    HeadlessGame() {
        Velomire::UI::ResetClassState();
        Velomire::App::Options options;
        options.headless = true;
        options.seed = 5;
        runtime = std::make_unique<Velomire::App::GameRuntime>(options);
        runtime->UseSettingsStore(&settings);
        std::string error;
        started = runtime->Start(error);
        if (!started) std::fprintf(stderr, "the game did not start: %s\n", error.c_str());
    }
    ~HeadlessGame() {
        runtime.reset();
        Velomire::UI::ResetClassState();
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    bool started = false;
    Platform::MemorySettingsStore settings;
    std::unique_ptr<Velomire::App::GameRuntime> runtime;
};

/// Plays the game up to `seconds` into a race (no steering); false if the race never started.
inline bool ReachMidRace(Velomire::App::GameRuntime& runtime, float seconds = 2.0f) {
    for (int i = 0; i < 600 && !Velomire::GameManager::IsResetAvailable(); ++i) runtime.Frame();
    for (int i = 0; i < 120; ++i) runtime.Frame();
    Quarnix::Events::RequestGameStart.Call();
    for (int i = 0; i < 600 && !Velomire::GameManager::IsGameStarted(); ++i) runtime.Frame();
    if (!Velomire::GameManager::IsGameStarted()) return false;
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) runtime.Frame();
    return true;
}

}  // namespace Bench
