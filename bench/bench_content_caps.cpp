// How long the game takes to boot a level at every content cap: the most coins one block may
// carry, in the most blocks one level may chain, with the longest finish. Each iteration starts
// the game in-process from that content, runs frames until the first track stands, and takes the
// game down again; the goal is under a second.
#include "app/ContentLocation.h"
#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "game/levels/ContentLimits.h"
#include "game/levels/GenerationManager.h"
#include "game/vehicles/Coin.h"

#include "platform/engine/Scene.h"
#include "platform/storage/MemorySettingsStore.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Velomire::ContentLimits;

json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

void WriteJson(const fs::path& file, const json& value) { std::ofstream(file) << value.dump(1); }

/// A copy of the shipped content whose first level chains block 1 as often as a level may, block 1
/// carrying as many coins as a block may, and whose finish lies as far out as it may.
fs::path WriteContentAtEveryCap() {
    const fs::path shipped = Velomire::App::ContentFolderSearch("").FindFolder("content folder").found;
    const fs::path folder = fs::temp_directory_path() / ("velomire-caps-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::copy(shipped, folder, fs::copy_options::recursive);

    json block = ReadJson(folder / "blocks" / "block01.json");
    const float end = block["end"][0].get<float>();
    block["coins"] =
        json::array({{{"from", {1.0f, 0.8f}}, {"to", {end - 1.0f, 0.8f}}, {"count", ContentLimits::MaxCoinsPerBlock}}});
    WriteJson(folder / "blocks" / "block01.json", block);

    json scene = ReadJson(folder / "scene.json");
    const std::string first = scene["generation"]["levels"][0].get<std::string>();
    scene["generation"]["finishLength"] = ContentLimits::MaxFinishLength;
    WriteJson(folder / "scene.json", scene);
    json level = {{"type", "Level"}, {"blocks", std::vector<int>(ContentLimits::MaxBlocksPerLevel, 1)}};
    WriteJson(folder / "levels" / (first + ".json"), level);
    return folder;
}

int CountCoins(const Platform::Scene& scene) {
    int coins = 0;
    std::vector<Velomire::Coin*> found;
    for (const auto& root : scene.GetRoots()) {
        found.clear();
        root->GetComponentsInChildren(found, false);
        coins += static_cast<int>(found.size());
    }
    return coins;
}

void BM_BootALevelAtEveryCap(benchmark::State& state) {
    const fs::path folder = WriteContentAtEveryCap();
    int coins = 0;
    for (auto _ : state) {
        Velomire::UI::ResetClassState();
        Platform::MemorySettingsStore settings;
        Velomire::App::Options options;
        options.headless = true;
        options.seed = 1;
        options.assetsDir = folder.string();
        auto runtime = std::make_unique<Velomire::App::GameRuntime>(options);
        runtime->UseSettingsStore(&settings);
        std::string error;
        if (!runtime->Start(error)) {
            state.SkipWithError(("the game did not start: " + error).c_str());
            break;
        }
        for (int i = 0; i < 600 && Velomire::GenerationManager::GetLevelLength() == 0.0f; ++i) runtime->Frame();
        coins = CountCoins(runtime->GetScene());
        runtime.reset();
        Velomire::UI::ResetClassState();
    }
    fs::remove_all(folder);
    state.counters["coins"] = coins;
    state.counters["blocks"] = ContentLimits::MaxBlocksPerLevel;
}
BENCHMARK(BM_BootALevelAtEveryCap)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
