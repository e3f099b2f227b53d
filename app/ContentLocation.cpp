/*
 * Decides which places are searched for the content folder, the fonts and the sprites, and checks
 * that a folder is laid out as content. The search functions only build an ordered
 * Platform::SearchPath; the looking is done by its FindFile and FindFolder, called here for fonts
 * and sprites and left to the caller for the content folder. Places near the program are derived
 * from the path of the program file through ShareFolder. CheckContentLayout works on a folder
 * already chosen and reports through the ContentProblems it is given.
 */
#include "app/ContentLocation.h"

#include "platform/engine/Resources.h"

#include <cstdlib>
#include <system_error>

// The build defines these; the fallbacks keep a hand-made build usable from the source folder.
#ifndef VELOMIRE_SOURCE_ASSETS
#define VELOMIRE_SOURCE_ASSETS "assets"
#endif
#ifndef VELOMIRE_BUILD_FOLDER
#define VELOMIRE_BUILD_FOLDER ""
#endif
#ifndef VELOMIRE_SYSTEM_FONTS
#define VELOMIRE_SYSTEM_FONTS "/usr/share/fonts/truetype/dejavu"
#endif

namespace Velomire::App {

namespace {

namespace fs = std::filesystem;

// True when `file` lies somewhere below `folder` (both made absolute and tidied first).
bool IsInside(const fs::path& file, const fs::path& folder) {
    // A folder without parts would let the loop below finish at once and accept every file, so
    // empty paths are turned away first.
    if (file.empty() || folder.empty()) return false;
    std::error_code ec;
    // weakly_canonical resolves links and ".." as far as the path exists and accepts a rest that
    // does not. On an error the answer is no, which keeps the source tree out of the search.
    const fs::path f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    const fs::path d = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    auto fi = f.begin();
    for (auto di = d.begin(); di != d.end(); ++di, ++fi) {
        if (di->empty()) continue;  // the trailing slash of "build/"
        // Whole parts are compared, not characters: /src/build2/velomire is not inside /src/build,
        // since "build2" and "build" differ, although the text begins the same.
        if (fi == f.end() || *fi != *di) return false;
    }
    return true;
}

// <prefix>/share for a program installed as <prefix>/bin/velomire.
fs::path ShareFolder(const fs::path& programFile) {
    // Without this test an empty program path would give the relative folder "share", looked up in
    // whatever directory the program was started from. /usr/local/bin/velomire gives
    // /usr/local/share.
    if (programFile.empty()) return {};
    return programFile.parent_path().parent_path() / "share";
}

}  // namespace

Platform::SearchPath ContentFolderSearch(const std::string& assetsOption, const std::string& environment,
                                         const fs::path& programFile) {
    Platform::SearchPath search;
    if (!assetsOption.empty()) {
        search.Add(assetsOption, "--assets");
        return search;
    }
    if (!environment.empty()) {
        search.Add(environment, "VELOMIRE_ASSETS");
        return search;
    }
    const fs::path share = ShareFolder(programFile);
    if (!share.empty()) search.Add(share / "velomire" / "assets", "beside the program");
    // An installed copy must never wander back into the tree it was built from, so the source
    // tree's content is only for programs that still live in their build folder.
    if (IsInside(programFile, VELOMIRE_BUILD_FOLDER)) search.Add(VELOMIRE_SOURCE_ASSETS, "the development build's");
    return search;
}

Platform::SearchPath ContentFolderSearch(const std::string& assetsOption) {
    const char* environment = std::getenv("VELOMIRE_ASSETS");
    // getenv gives null for an unset variable, and a std::string must not be built from null; as
    // an empty text it counts as not set.
    return ContentFolderSearch(assetsOption, environment ? environment : "", Platform::ProgramFile());
}

Platform::SearchPath FontSearch(const std::string& fileName, const fs::path& contentFolder,
                                const fs::path& programFile) {
    Platform::SearchPath search;
    if (!contentFolder.empty()) search.Add(contentFolder / "fonts" / fileName, "the content folder");
    const fs::path share = ShareFolder(programFile);
    if (!share.empty()) search.Add(share / "fonts" / "truetype" / "dejavu" / fileName, "beside the program");
    search.Add(fs::path(VELOMIRE_SYSTEM_FONTS) / fileName, "the system's fonts");
    return search;
}

FontLocation FindFonts(const fs::path& contentFolder, const fs::path& programFile,
                       const Platform::SearchPath::Check& check) {
    FontLocation location;
    auto find = [&](const char* name, fs::path& found) -> std::string {
        const Platform::SearchPath search = FontSearch(name, contentFolder, programFile);
        Platform::SearchPath::Result result = check ? search.FindFile("font", check) : search.FindFile("font");
        found = result.found;
        if (result) {
            // Places passed over are told only when another place supplied the font; when none
            // did, the error line is the report.
            for (const std::string& line : result.passedOver) {
                location.fallbacks.push_back("the font " + line + "; text is drawn with " + found.string() +
                                             " instead");
            }
        }
        return result.error;
    };
    const std::string regularError = find("DejaVuSans.ttf", location.regular);
    const std::string boldError = find("DejaVuSans-Bold.ttf", location.bold);
    location.error = !regularError.empty() ? regularError : boldError;
    return location;
}

bool CheckContentLayout(const fs::path& folder, Platform::ContentProblems& problems) {
    struct Entry {
        const char* name;
        bool folder;
        const char* expected;
    };
    static const Entry entries[] = {
        {"scene.json", false, "the scene's tuning values, a SceneValues file"},
        {"blocks", true, "the folder of road-block files, blocks/*.json"},
        {"levels", true, "the folder of level files, levels/*.json"},
        {"schemes", true, "the folder of colour-scheme files, schemes/*.json"},
        {"sprites", true, "the folder of the game's pictures, sprites/*.png"},
    };
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        problems.Add(folder.string(), "(folder)", "is not a readable folder (expected the game's content folder)");
        return false;
    }
    std::vector<std::pair<const Entry*, std::string>> wrong;
    for (const Entry& entry : entries) {
        const fs::path path = folder / entry.name;
        const fs::file_status status = fs::status(path, ec);
        // symlink_status looks at the link itself and status at its target, so a link that points
        // nowhere is reported as the wrong kind of entry and not as missing.
        if (!fs::exists(fs::symlink_status(path, ec))) {
            wrong.push_back({&entry, "is missing"});
        } else if (entry.folder && !fs::is_directory(status)) {
            const std::string kind = Platform::Resources::NotAFile(path);
            wrong.push_back({&entry, "is " + (kind.empty() ? std::string("a file") : kind) + ", not a folder"});
        } else if (!entry.folder && !fs::is_regular_file(status)) {
            wrong.push_back({&entry, "is " + Platform::Resources::NotAFile(path) + ", not a file"});
        }
    }
    // With no entry right the folder is taken for some other one, so an empty folder gives a
    // single problem; a folder with only a levels/ folder in it gives four, one for each other
    // entry.
    if (wrong.size() == std::size(entries)) {
        problems.Add(folder.string(), "(folder)",
                     "is not a content folder (expected scene.json, blocks/, levels/, schemes/ and sprites/ in it)");
        return false;
    }
    for (const auto& [entry, what] : wrong) {
        problems.Add(entry->name, entry->folder ? "(folder)" : "(file)", what + " (expected " + entry->expected + ")");
    }
    return wrong.empty();
}

Platform::SearchPath::Result FindSprites(const fs::path& contentFolder) {
    Platform::SearchPath search;
    search.Add(contentFolder / "sprites", "the content folder");
    return search.FindFolder("sprites folder");
}

}  // namespace Velomire::App
