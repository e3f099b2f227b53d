#include "app/ContentLocation.h"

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
    if (file.empty() || folder.empty()) return false;
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(file, ec);
    if (ec) return false;
    const fs::path d = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    auto fi = f.begin();
    for (auto di = d.begin(); di != d.end(); ++di, ++fi) {
        if (di->empty()) continue;  // the trailing slash of "build/"
        if (fi == f.end() || *fi != *di) return false;
    }
    return true;
}

// <prefix>/share for a program installed as <prefix>/bin/velomire.
fs::path ShareFolder(const fs::path& programFile) {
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

FontLocation FindFonts(const fs::path& contentFolder, const fs::path& programFile) {
    FontLocation location;
    Platform::SearchPath::Result regular = FontSearch("DejaVuSans.ttf", contentFolder, programFile).FindFile("font");
    Platform::SearchPath::Result bold = FontSearch("DejaVuSans-Bold.ttf", contentFolder, programFile).FindFile("font");
    location.regular = regular.found;
    location.bold = bold.found;
    location.error = !regular ? regular.error : bold.error;
    return location;
}

Platform::SearchPath::Result FindSprites(const fs::path& contentFolder) {
    Platform::SearchPath search;
    search.Add(contentFolder / "sprites", "the content folder");
    return search.FindFolder("sprites folder");
}

}  // namespace Velomire::App
