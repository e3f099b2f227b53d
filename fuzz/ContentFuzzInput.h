#pragma once

#include "app/ContentLocation.h"
#include "app/GameRuntime.h"
#include "app/SceneAssembly.h"

#include "game/camera/CameraContent.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SearchPath.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/sdl/SdlFontCheck.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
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

/// What the bytes are taken for, from how they begin: a PNG picture, a TrueType or OpenType font,
/// else a JSON content file.
enum class ContentKind { Json, Picture, Font };

inline ContentKind KindOf(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view head(reinterpret_cast<const char*>(bytes), size < 8 ? size : 8);
    if (head.starts_with("\x89PNG\r\n\x1a\n")) return ContentKind::Picture;
    for (const std::string_view tag : {std::string_view("\0\1\0\0", 4), std::string_view("true"),
                                       std::string_view("OTTO"), std::string_view("ttcf")}) {
        if (head.starts_with(tag)) return ContentKind::Font;
    }
    return ContentKind::Json;
}

/// Why a problem line is not safe to print (a control character, a line beyond the cap), or empty.
inline std::string UnprintableLine(const std::string& line) {
    if (line.size() > 4 * Platform::kMaxLineCharacters + 64)
        return "a problem line of " + std::to_string(line.size()) + " bytes";
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool c1 = c == 0xc2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) < 0xa0;
        if (c < 0x20 || c == 0x7f || c1)
            return "a problem line with a raw control character: " + Platform::Printable(line);
    }
    return {};
}

namespace Detail {

inline bool WriteBytes(const std::filesystem::path& file, const std::uint8_t* bytes, std::size_t size) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// A picture is checked as the checker checks sprites/ and read as the window reads a sprite; both
// must take it or both refuse it.
inline void ReadPicture(const std::filesystem::path& folder, ContentVerdict& verdict) {
    Platform::ContentProblems problems;
    Velomire::App::GameRuntime::CheckSprites(folder, problems);
    verdict.problems = problems.lines;
    Platform::SpriteLibrary sprites(folder / "sprites");
    const bool drawn = sprites.Get("input") != nullptr;
    verdict.loaded = drawn ? 1 : 0;
    if (drawn == !problems.Empty()) {
        verdict.violation = drawn ? "the window draws a picture the checker refuses"
                                  : "the checker passes a picture the window cannot draw";
    }
}

// A font is checked as the checker checks fonts/ and looked for as the window looks for its font;
// a font the checker passes is the one the window draws with, and one it refuses is passed over
// with one line.
inline void ReadFont(const std::filesystem::path& folder, ContentVerdict& verdict) {
    Platform::ContentProblems problems;
    Velomire::App::GameRuntime::CheckFonts(folder, problems);
    verdict.problems = problems.lines;
    const Velomire::App::FontLocation fonts =
        Velomire::App::FindFonts(folder, Platform::ProgramFile(), &Platform::CheckFontFile);
    const bool used = fonts.regular == folder / "fonts" / "DejaVuSans.ttf";
    verdict.loaded = used ? 1 : 0;
    if (used == !problems.Empty()) {
        verdict.violation = used ? "the window draws with a font the checker refuses"
                                 : "the checker passes a font the window passes over";
    } else if (!used && fonts.fallbacks.size() != 1) {
        verdict.violation = "a font passed over gave " + std::to_string(fonts.fallbacks.size()) + " lines, not one";
    }
}

}  // namespace Detail

/// Reads `bytes` as a content file through the same readers the game registers: they are written
/// to `folder/input.json` (the folder's other JSON files are removed first), loaded with
/// Resources::LoadFolder and, when they read cleanly, checked as the game checks its content;
/// every template it added is then built once, as the game would build it. Bytes that begin as a
/// PNG picture go to sprites/input.png and are read as the checker and the window read sprites;
/// bytes that begin as a font go to fonts/DejaVuSans.ttf and are tried as both try fonts.
inline ContentVerdict ReadContentBytes(const std::filesystem::path& folder, const std::uint8_t* bytes,
                                       std::size_t size) {
    namespace fs = std::filesystem;
    ContentVerdict verdict;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    const ContentKind kind = KindOf(bytes, size);
    if (kind != ContentKind::Json) {
        const fs::path file =
            kind == ContentKind::Picture ? folder / "sprites" / "input.png" : folder / "fonts" / "DejaVuSans.ttf";
        if (!Detail::WriteBytes(file, bytes, size)) {
            verdict.violation = "cannot write " + file.string();
            return verdict;
        }
        if (kind == ContentKind::Picture) {
            Detail::ReadPicture(folder, verdict);
        } else {
            Detail::ReadFont(folder, verdict);
        }
        for (const std::string& line : verdict.problems) {
            if (const std::string why = UnprintableLine(line); !why.empty()) verdict.violation = why;
        }
        return verdict;
    }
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
        if (const std::string why = UnprintableLine(line); !why.empty()) verdict.violation = why;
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
