#pragma once

#include "app/CommandLine.h"

#include "platform/engine/Loop.h"
#include "platform/engine/Scene.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace Platform {
struct ContentProblems;
class Database;
class OutboxAnalyticsClient;
class SettingsStore;
class SqliteSettingsStore;
}  // namespace Platform

namespace Velomire::App {

/// One run of the program: opens the player's database, reads the content, builds the game
/// scene, boots it through the start-up sequence and drives the loop.
class GameRuntime {
public:
    explicit GameRuntime(Options options);
    ~GameRuntime();

    /// Keeps the settings in `store` instead of the player's database (no data folder is used):
    /// for tests and the headless harness. `store` must outlive the runtime; call before Start.
    void UseSettingsStore(Platform::SettingsStore* store) { externalSettings = store; }
    /// Runs `hook` in Start once the settings are in place and before the scene is built (the
    /// start screen and the first track read the settings while it is built); call before Start.
    void SetSettingsReadyHook(std::function<void()> hook) { settingsReady = std::move(hook); }
    /// Opens storage, loads content and boots the scene. On failure returns false and fills `error`
    /// with one line (or several, one per content problem).
    bool Start(std::string& error);
    /// One headless frame of 1/60 s.
    void Frame(float dt = 1.0f / 60.0f);
    /// Reads and checks every content file in `folder`, printing each problem as one line
    /// `file: field: what is wrong (expected ...)`, at most ContentProblems::kReportedLines and then
    /// how many more; 0 when there is none, 1 otherwise.
    static int CheckAssets(const std::filesystem::path& folder, std::FILE* out);
    /// Reports every picture in the content folder's sprites/ that cannot be read as a PNG, or is
    /// too big to be taken (see PngFile::Read).
    static void CheckSprites(const std::filesystem::path& folder, Platform::ContentProblems& problems);
    /// Reports a font in the content folder's fonts/ that the window cannot draw with, and no
    /// usable font anywhere the window looks; the fonts are tried as the window tries them.
    static void CheckFonts(const std::filesystem::path& folder, Platform::ContentProblems& problems);
    /// Runs the program as the options ask and returns the exit code.
    int Run();

    Platform::Scene& GetScene() { return *scene; }
    const Options& GetOptions() const { return options; }
    /// The content folder found at Start (see ContentFolderSearch); empty before.
    const std::filesystem::path& GetAssetsFolder() const { return assetsFolder; }
    std::filesystem::path GetDataFolder() const { return dataFolder; }

private:
    /// Finds the content folder; on failure `error` is one line naming every place looked in.
    bool LocateContent(std::string& error);
    /// Opens the player's database in the data folder and installs its settings store.
    bool OpenSettings(std::string& error);

    Options options;
    std::filesystem::path assetsFolder;
    std::filesystem::path dataFolder;
    std::unique_ptr<Platform::Database> database;
    std::unique_ptr<Platform::SqliteSettingsStore> settings;
    std::unique_ptr<Platform::OutboxAnalyticsClient> analytics;
    Platform::SettingsStore* externalSettings = nullptr;
    std::function<void()> settingsReady;
    std::unique_ptr<Platform::Scene> scene;
    std::unique_ptr<Platform::Loop> loop;
};

}  // namespace Velomire::App
