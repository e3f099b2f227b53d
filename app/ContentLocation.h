#pragma once

#include "platform/engine/SearchPath.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Platform {
struct ContentProblems;
}  // namespace Platform

namespace Velomire::App {

/// Where the program looks for its content folder, in order:
///   1. `assetsOption` (--assets), and then nowhere else;
///   2. `environment` (VELOMIRE_ASSETS), and then nowhere else;
///   3. beside the installed program: <prefix>/share/velomire/assets for <prefix>/bin/velomire;
///   4. the source tree's assets, only for a program that runs from inside its build folder.
/// A folder the player names is final: a wrong one is reported, never quietly replaced.
Platform::SearchPath ContentFolderSearch(const std::string& assetsOption, const std::string& environment,
                                         const std::filesystem::path& programFile);
/// The same, for this run: the environment and the program file are read here.
Platform::SearchPath ContentFolderSearch(const std::string& assetsOption);

/// Where font `fileName` (e.g. "DejaVuSans.ttf") is looked for: the content folder's fonts/, the
/// fonts installed beside the program (<prefix>/share/fonts/truetype/dejavu), then the system's.
Platform::SearchPath FontSearch(const std::string& fileName, const std::filesystem::path& contentFolder,
                                const std::filesystem::path& programFile);

/// The font files text is drawn with, found through FontSearch; on failure `error` is one line.
struct FontLocation {
    std::filesystem::path regular;
    std::filesystem::path bold;
    std::string error;
    /// One line for each font passed over for the next place (a damaged file, a FIFO), naming the
    /// font used instead: for the game to say once.
    std::vector<std::string> fallbacks;
};
/// With `check` (the window's own test of a font file) a place whose file it refuses is passed
/// over; without, the first regular file is taken.
FontLocation FindFonts(const std::filesystem::path& contentFolder, const std::filesystem::path& programFile,
                       const Platform::SearchPath::Check& check = {});

/// The entries every content folder has: scene.json, and the folders blocks/, levels/, schemes/
/// and sprites/. Checked before anything in the folder is read, so a folder that is no content
/// (/, /usr, a home folder) is one problem, "is not a content folder", and is not walked; in a
/// content folder each missing or wrong entry is one problem naming it. True when all are there.
bool CheckContentLayout(const std::filesystem::path& folder, Platform::ContentProblems& problems);

/// The sprites folder inside the content folder; on failure `error` is one line naming it.
Platform::SearchPath::Result FindSprites(const std::filesystem::path& contentFolder);

}  // namespace Velomire::App
