#pragma once

#include "app/SceneAssembly.h"

#include "game/camera/CameraContent.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace Fuzz {

/// What the game made of one content file.
struct ContentVerdict {
    /// Every problem reported, reading and checking, in the usual `file: field: what` form.
    std::vector<std::string> problems;
    /// Assets and templates the file added (0 or 1).
    std::size_t loaded = 0;
    /// Errors logged while the templates the file added were built; a file the checker passes
    /// must build without one.
    int buildErrors = 0;
    /// Why the verdict breaks the content rules (a file dropped silently, a problem naming no
    /// file, a broken file that still added content, a passed file that does not build
    /// cleanly); empty when it keeps them.
    std::string violation;
};

/// The name the bytes are stored under inside the folder.
inline constexpr const char* kContentFileName = "input.json";

/// Reads `bytes` as a content file through the same readers the game registers: they are written
/// to `folder/input.json` (the folder's other JSON files are removed first), loaded with
/// Resources::LoadFolder and, when they read cleanly, checked as the game checks its content;
/// every template it added is then built once, as the game would build it.
inline ContentVerdict ReadContentBytes(const std::filesystem::path& folder, const std::uint8_t* bytes,
                                       std::size_t size) {
    namespace fs = std::filesystem;
    ContentVerdict verdict;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    {
        std::ofstream out(folder / kContentFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        if (!out) {
            verdict.violation = "cannot write " + (folder / kContentFileName).string();
            return verdict;
        }
    }

    Platform::Scene scene;
    Velomire::App::AddStandardSystems(scene);
    Platform::Resources& resources = scene.GetResources();
    Velomire::App::RegisterContentKinds(resources);
    const std::size_t builtIn = resources.GetPrefabs().size() + resources.LoadAllAssets<Platform::DataAsset>().size();
    Platform::ContentProblems problems;
    resources.LoadFolder(folder, problems);
    verdict.loaded = resources.GetPrefabs().size() + resources.LoadAllAssets<Platform::DataAsset>().size() - builtIn;
    const bool readCleanly = problems.Empty();
    if (readCleanly) {
        Velomire::App::CheckContent(resources, problems);
        Velomire::CheckCameraContent(scene, problems);
    }
    verdict.problems = problems.lines;

    if (readCleanly && verdict.loaded != 1) {
        verdict.violation = "the file gave no problem yet added " + std::to_string(verdict.loaded) + " things";
    } else if (!readCleanly && verdict.loaded != 0) {
        verdict.violation = "the file had problems yet added " + std::to_string(verdict.loaded) + " things";
    }
    for (const std::string& line : verdict.problems) {
        if (line.empty()) verdict.violation = "an empty problem line";
    }
    if (readCleanly) {
        const int errorsBefore = Platform::Log::ErrorCount();
        for (const auto& prefab : resources.GetPrefabs()) scene.Instantiate(*prefab);
        scene.FlushDestroyed();
        verdict.buildErrors = Platform::Log::ErrorCount() - errorsBefore;
        if (verdict.buildErrors > 0) {
            verdict.violation = "the file passed its checks yet building it logged " +
                                std::to_string(verdict.buildErrors) + " error(s)";
        }
    }
    return verdict;
}

}  // namespace Fuzz
