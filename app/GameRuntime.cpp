/*
 * Carries one run from its options to an exit code. Run either checks the content and stops, or
 * calls Start and then hands the frames to a bot, a plain headless loop or the window. Start has
 * to succeed before Frame or GetScene is used, since both dereference objects it creates. The
 * settings store and the analytics client share one database, and the rest of the program reaches
 * them through pointers installed globally. That is why the order of set-up and of teardown
 * matters here.
 */
#include "app/GameRuntime.h"

#include "app/Autoplay.h"
#include "app/ContentLocation.h"
#include "app/SceneAssembly.h"
#include "app/WindowedGame.h"

#include "screens/ClassState.h"

#include "game/camera/CameraContent.h"

#include "framework/core/AutoLoader.h"

#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AnalyticsEndpoint.h"
#include "platform/analytics/OutboxAnalyticsClient.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/render/PixelImage.h"
#include "platform/render/PngFile.h"
#include "platform/sdl/SdlFontCheck.h"
#include "platform/storage/Database.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/storage/SqliteSettingsStore.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebStorage.h"
#endif

#include <algorithm>
#include <cstdio>

namespace Velomire::App {

namespace {

// Used when the options give no seed, so that such runs all start from the same random sequence.
constexpr std::uint64_t kDefaultSeed = 20261222;

}  // namespace

GameRuntime::GameRuntime(Options o) : options(std::move(o)) {}

// The members' own destruction order would already take the loop before the scene, but the resets
// are explicit because the class state and the pending settings have to be handled in between. The
// database is declared before the store and the client built on it, so it is destroyed after both.
GameRuntime::~GameRuntime() {
    // The scene goes first: its components may still write settings while they are destroyed.
    loop.reset();
    scene.reset();
    // Nothing of this run may outlive it: the services it handed out point into it.
    Velomire::UI::ResetClassState();
    // The player's progress goes into the file before the analytics events may take its room.
    if (settings) settings->WritePending();
    analytics.reset();
}

bool GameRuntime::LocateContent(std::string& error) {
    Platform::SearchPath::Result located = ContentFolderSearch(options.assetsDir).FindFolder("content folder");
    if (!located) {
        error = "velomire: " + Platform::PrintableLine(located.error);
        return false;
    }
    assetsFolder = located.found;
    return true;
}

// The data folder and the analytics endpoint are settled before the database is opened, so a bad
// value for either stops the start without opening the player's file.
bool GameRuntime::OpenSettings(std::string& error) {
    if (!options.dataDir.empty()) {
        dataFolder = options.dataDir;
    } else {
        Platform::Database::FolderResult folder = Platform::Database::DefaultDataFolder();
        if (!folder.error.empty()) {
            error = "velomire: " + Platform::PrintableLine(folder.error);
            return false;
        }
        dataFolder = folder.folder;
    }
    std::string endpointError;
    Platform::AnalyticsEndpoint endpoint =
        Platform::AnalyticsEndpoint::FromEnvironment(options.analyticsUrl, endpointError);
    // An endpoint object comes back either way, so failure is recognised by the error text and not
    // by the returned value.
    if (!endpointError.empty()) {
        error = "velomire: " + Platform::PrintableLine(endpointError);
        return false;
    }
    Platform::Database::Options dbOptions;
    // The store and the client both work on this one database, so the tables of both are named
    // before it is opened.
    dbOptions.tables.push_back(Platform::SqliteSettingsStore::Schema());
    dbOptions.tables.push_back(Platform::OutboxAnalyticsClient::Schema());
    dbOptions.exclusive = true;
#ifdef __EMSCRIPTEN__
    // A web page's file system has no shared memory for a write-ahead log, and it lives in memory
    // until it is written back to the browser's IndexedDB, after every commit.
    dbOptions.writeAheadLog = false;
    dbOptions.onCommit = &Platform::WebStorage::RequestSync;
#endif
    Platform::Database::OpenResult opened = Platform::Database::Open(dataFolder, dbOptions);
    if (!opened) {
        error = "velomire: " + Platform::PrintableLine(opened.error);
        return false;
    }
    // Ownership moves into the member before the store and the client are built on it, as the
    // local result is gone when this method returns.
    database = std::move(opened.database);
    settings = std::make_unique<Platform::SqliteSettingsStore>(*database);
    Platform::PlayerSettings::SetStore(settings.get());
    Platform::OutboxAnalyticsClient::Options analyticsOptions;
    analyticsOptions.endpoint = endpoint;
    analytics = std::make_unique<Platform::OutboxAnalyticsClient>(*database, analyticsOptions);
    Platform::AnalyticsClient::Set(analytics.get());
    return true;
}

// Content is located first, so a missing folder fails before any storage is touched. A failure
// later on leaves the members made so far in place for the destructor to release.
bool GameRuntime::Start(std::string& error) {
    if (!LocateContent(error)) return false;
    // Seeding comes before the scene is built, so random draws made during assembly depend on the
    // seed too.
    Platform::Random::Seed(options.seed.value_or(kDefaultSeed));

    // With an external store neither the settings nor the analytics member is created, which is
    // why Frame and the destructor test them for null.
    if (externalSettings) {
        Platform::PlayerSettings::SetStore(externalSettings);
    } else if (!OpenSettings(error)) {
        return false;
    }
    if (settingsReady) settingsReady();

    scene = std::make_unique<Platform::Scene>();
    loop = std::make_unique<Platform::Loop>(*scene);
    AddStandardSystems(*scene);
    Platform::Resources& resources = scene->GetResources();
    RegisterContentKinds(resources);
    Platform::ContentProblems problems;
    // Each stage runs only if the ones before it found nothing, so one broken file is not reported
    // again through its consequences. Assembly further down aborts the program on bad scene
    // values, so every problem has to be caught here.
    if (CheckContentLayout(GetAssetsFolder(), problems)) resources.LoadFolder(GetAssetsFolder(), problems);
    if (problems.Empty()) CheckContent(resources, problems);
    if (problems.Empty()) Velomire::CheckCameraContent(*scene, problems);
    if (!problems.Empty()) {
        error.clear();
        // The line break goes in front of every line but the first: two problems give "a", a
        // break, then "b", with no break at the end. This relies on the text having been cleared
        // just before.
        for (const std::string& line : problems.Report()) error += (error.empty() ? "" : "\n") + line;
        return false;
    }
    // The hook has to be set before Boot, which runs the start-up sequence.
    Platform::Application::SetStartupHook(&Quarnix::Core::AutoLoader::LoadAutoLoadableObjects);
    Platform::Application::Boot(*scene, AssembleGameScene);
    return true;
}

void GameRuntime::Frame(float dt) {
    loop->Frame(dt);
    // What another program's lock kept from the file goes in as soon as the lock is gone.
    if (settings) settings->WritePending();
    // Settings are written before analytics, as in the destructor, so that progress gets the first
    // claim on the file's room.
    if (analytics) analytics->WritePending();
}

void GameRuntime::CheckSprites(const std::filesystem::path& folder, Platform::ContentProblems& problems) {
    namespace fs = std::filesystem;
    const fs::path sprites = folder / "sprites";
    std::error_code ec;
    // A content folder without sprites is acceptable, so this is no problem line.
    if (!fs::is_directory(sprites, ec)) return;
    std::vector<fs::path> pictures;
    // The error code forms keep a file system error from throwing. An error ends the loop, is
    // reported below, and the pictures listed up to then are still checked.
    for (fs::directory_iterator it(sprites, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".png") pictures.push_back(it->path());
    }
    if (ec) problems.Add("sprites", "(folder)", "could not be listed: " + ec.message());
    // Directory order is unspecified; sorting makes the report the same on every machine.
    std::sort(pictures.begin(), pictures.end());
    for (const fs::path& picture : pictures) {
        Platform::PixelImage image;
        std::string error;
        if (Platform::PngFile::Read(picture.string(), image, error)) continue;
        // The reader's sentence names the full path; the problem line names the file already.
        const std::string name = "sprites/" + picture.filename().string();
        // Cuts everything through the quote, colon and space after the path, then the final full
        // stop: "cannot read '/c/sprites/a.png': it is empty." becomes "it is empty". Text without
        // that mark is kept whole.
        if (auto colon = error.find("': "); colon != std::string::npos) error.erase(0, colon + 3);
        if (!error.empty() && error.back() == '.') error.pop_back();
        problems.Add(name, "(file)", "cannot be read as a picture: " + error + " (expected a PNG file)");
    }
}

void GameRuntime::CheckFonts(const std::filesystem::path& folder, Platform::ContentProblems& problems) {
    namespace fs = std::filesystem;
    // The window passes over a font it cannot use; in the content that is still a broken file.
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        const fs::path font = folder / "fonts" / name;
        std::error_code ec;
        // The link itself is examined, not its target, so a link pointing nowhere counts as
        // present and goes on to the checks below. A font that is simply absent is passed over.
        if (!fs::exists(fs::symlink_status(font, ec))) continue;
        const std::string relative = std::string("fonts/") + name;
        if (const std::string kind = Platform::Resources::NotAFile(font); !kind.empty()) {
            problems.Add(relative, "(file)", "is " + kind + " (expected a TrueType font file)");
        } else if (const std::string why = Platform::CheckFontFile(font.string()); !why.empty()) {
            problems.Add(relative, "(file)", "cannot be used as a font: " + why + " (expected a TrueType font file)");
        }
    }
    // This search also takes the program's own location into account, so content without fonts is
    // accepted if a usable one turns up elsewhere.
    const FontLocation fonts = FindFonts(folder, Platform::ProgramFile(), &Platform::CheckFontFile);
    if (!fonts.error.empty()) problems.Add("fonts", "(folder)", "no font the window can use: " + fonts.error);
}

// Works on a scene of its own that is never assembled or booted, and opens no settings. Pictures
// and fonts are examined even when the content files have problems, which Start does not do, but a
// failed layout check skips everything after it.
int GameRuntime::CheckAssets(const std::filesystem::path& folder, std::FILE* out) {
    Platform::Scene scene;
    AddStandardSystems(scene);
    RegisterContentKinds(scene.GetResources());
    Platform::ContentProblems problems;
    if (CheckContentLayout(folder, problems)) {
        scene.GetResources().LoadFolder(folder, problems);
        if (problems.Empty()) CheckContent(scene.GetResources(), problems);
        if (problems.Empty()) Velomire::CheckCameraContent(scene, problems);
        CheckSprites(folder, problems);
        CheckFonts(folder, problems);
    }
    for (const std::string& line : problems.Report()) std::fprintf(out, "%s\n", line.c_str());
    if (problems.Empty()) std::fprintf(out, "%s: no problems\n", Platform::PrintableLine(folder.string()).c_str());
    return problems.Empty() ? 0 : 1;
}

int GameRuntime::Run() {
    std::string error;
    // Handled before Start, so checking content never opens the player's database.
    if (options.checkAssets) {
        if (!LocateContent(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        return CheckAssets(assetsFolder, stdout);
    }
    if (!Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // A damaged database that was moved aside at start is reported and recovered from; only
    // errors during play make a headless run fail.
    const int errorsAtStart = Platform::Log::ErrorCount();
    // A bot plays headless only when asked to; otherwise it plays in a window so it can be
    // watched, and a screenshot is always taken through the window path, which draws every frame.
    if (!options.autoplay.empty() && options.headless && options.screenshotFile.empty()) {
        // Without a seed option the bot gets 0, while the game itself falls back to kDefaultSeed.
        Autoplay bot(*this, BotStrategy::Create(options.autoplay, options.seed.value_or(0)));
        std::FILE* trace = nullptr;
        if (!options.traceFile.empty()) {
            trace = std::fopen(options.traceFile.c_str(), "w");
            if (!trace) {
                std::fprintf(stderr, "velomire: --trace %s: cannot open it for writing\n", options.traceFile.c_str());
                return 1;
            }
            bot.SetTraceOut(trace);
        }
        bool finished = bot.Play(options.levels, stdout);
        // Writes are buffered, so a full disk may show only on closing; such a failure makes the
        // run fail even if the bot finished its levels.
        if (trace && std::fclose(trace) != 0) {
            std::fprintf(stderr, "velomire: --trace %s: could not finish writing it\n", options.traceFile.c_str());
            finished = false;
        }
        return finished && Platform::Log::ErrorCount() == errorsAtStart ? 0 : 1;
    }
    if (options.headless && options.autoplay.empty()) {
        // Each step uses the default 1/60 s, so 600 frames advance the game by 10 s however fast
        // they run.
        for (long long i = 0; i < options.frames; ++i) Frame();
        return Platform::Log::ErrorCount() == errorsAtStart ? 0 : 1;
    }
    return WindowedGame(*this).Run();
}

}  // namespace Velomire::App
