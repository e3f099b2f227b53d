/*
 * Checks where the game looks for its content folder and its fonts, and what it reports when a
 * place fails. The tests lay out small folder trees below a scratch root, run a search over them,
 * and compare the path found, or the error, with the places the search lists. The program file in
 * these trees is never run; only its path counts, because the install places are worked out from
 * it. Two tests also rely on things outside the scratch root: the running test program's own
 * location, and the DejaVu Sans font installed on the system.
 */
#include "app/ContentLocation.h"

#include "platform/sdl/SdlFontCheck.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch root named after the process and the test, so that test programs
// running side by side don't delete each other's files.
class ContentLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(::testing::TempDir()) / ("velomire-content-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path Folder(const std::string& relative) {
        fs::create_directories(root / relative);
        return root / relative;
    }
    // Makes the parent folders first, because a stream won't create them. The stream is a
    // temporary, so the file is written and closed before the path is returned.
    fs::path File(const std::string& relative) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "x";
        return root / relative;
    }

    fs::path root;
};

TEST_F(ContentLocationTest, TheFirstOfOptionEnvironmentInstallPlaceIsUsedAndANamedFolderIsFinal) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;  // made below the scratch root
        std::string option;                // relative to the scratch root; empty: not given
        std::string environment;
        std::string found;  // empty: an error is expected
    };
    // The first three rows take away one place at a time, from the option down to the install
    // place. In the fourth, the environment names a folder that was never made, and the search has
    // to fail although the installed content exists, so that a mistyped name is noticed.
    const std::vector<Case> cases = {
        {"option first", {"mine", "env", "prefix/share/velomire/assets"}, "mine", "env", "mine"},
        {"then the environment", {"env", "prefix/share/velomire/assets"}, "", "env", "env"},
        {"then beside the program", {"prefix/share/velomire/assets"}, "", "", "prefix/share/velomire/assets"},
        {"a named folder that is missing is not replaced", {"prefix/share/velomire/assets"}, "", "gone", ""},
        {"nothing installed", {}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Folders from the case before would otherwise still be found. File and Folder make the
        // root again as they need it.
        fs::remove_all(root);
        for (const std::string& f : c.folders) Folder(f);
        const fs::path program = File("prefix/bin/velomire");
        // An empty entry is passed on as an empty string and not joined to the root, because the
        // joined path would name the root itself, which exists and would be found.
        Platform::SearchPath search =
            Velomire::App::ContentFolderSearch(c.option.empty() ? "" : (root / c.option).string(),
                                               c.environment.empty() ? "" : (root / c.environment).string(), program);
        Platform::SearchPath::Result result = search.FindFolder("content folder");
        if (c.found.empty()) {
            EXPECT_FALSE(result);
            EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
            // Every place searched has to appear in the error with its origin, in the form "path
            // (origin)".
            for (const Platform::SearchPath::Place& place : search.GetPlaces()) {
                EXPECT_NE(result.error.find(place.path.string() + " (" + place.origin + ")"), std::string::npos)
                    << result.error;
            }
        } else {
            ASSERT_TRUE(result) << result.error;
            EXPECT_EQ(result.found, root / c.found);
        }
    }
}

TEST_F(ContentLocationTest, AProgramOutsideItsBuildFolderNeverReadsTheSourceTreesContent) {
    const fs::path program = File("elsewhere/bin/velomire");
    Platform::SearchPath search = Velomire::App::ContentFolderSearch("", "", program);
    Platform::SearchPath::Result result = search.FindFolder("content folder");
    EXPECT_FALSE(result) << "found " << result.found;
    // The whole message is compared, which proves that just one place was searched. It follows
    // from the program's path: elsewhere/bin/velomire leads to elsewhere/share/velomire/assets.
    EXPECT_EQ(result.error, "no content folder found; looked in: " +
                                (root / "elsewhere/share/velomire/assets").string() + " (beside the program)");
}

TEST_F(ContentLocationTest, TheTestProgramsInTheBuildFolderFindTheSourceTreesContent) {
    // With no option or environment given, the real path of this test program is all the search
    // has to go on, so the test holds only when run from the build folder.
    Platform::SearchPath::Result result =
        Velomire::App::ContentFolderSearch("", "", Platform::ProgramFile()).FindFolder("content folder");
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(fs::is_regular_file(result.found / "scene.json")) << result.found;
}

TEST_F(ContentLocationTest, FontsComeFromTheContentFolderBeforeTheSystemAndAMissingOneNamesEveryPlace) {
    const fs::path content = Folder("content");
    const fs::path program = File("prefix/bin/velomire");
    // The file holds a single "x" and is no font, yet it is chosen below, because FindFonts is
    // given no check function there and goes by the file being present.
    const fs::path own = File("content/fonts/DejaVuSans.ttf");
    Velomire::App::FontLocation fonts = Velomire::App::FindFonts(content, program);
    EXPECT_EQ(fonts.regular, own);

    Platform::SearchPath search = Velomire::App::FontSearch("NoSuchFont.ttf", content, program);
    Platform::SearchPath::Result missing = search.FindFile("font");
    ASSERT_FALSE(missing);
    ASSERT_EQ(search.GetPlaces().size(), 3u);
    for (const Platform::SearchPath::Place& place : search.GetPlaces()) {
        EXPECT_NE(missing.error.find(place.path.string()), std::string::npos) << missing.error;
    }
    // The order matters as much as the paths: the content folder comes before the fonts installed
    // beside the program.
    EXPECT_EQ(search.GetPlaces()[0].path, content / "fonts" / "NoSuchFont.ttf");
    EXPECT_EQ(search.GetPlaces()[1].path, root / "prefix/share/fonts/truetype/dejavu/NoSuchFont.ttf");
}

// A damaged font in the content is passed over for the next one the window finds, with one line
// naming both, and the game draws on; the checker names the same file as a problem.
TEST_F(ContentLocationTest, AFontTheWindowCannotUseFallsBackToTheNextWithOneLine) {
    const fs::path system = fs::path("/usr/share/fonts/truetype/dejavu") / "DejaVuSans.ttf";
    std::string wholeFont;
    {
        std::ifstream in(system, std::ios::binary);
        wholeFont.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Makes sure that the system font was read and is longer than the 100000 bytes kept by the
    // "cut short" case, which would otherwise be a whole copy.
    ASSERT_GT(wholeFont.size(), 100000u);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool usable;
    };
    // Each case puts something different at the same font path. The FIFO has no writer, so a check
    // that simply opened it for reading would wait forever.
    const std::vector<Case> cases = {
        {"empty", [](const fs::path& f) { std::ofstream{f}; }, false},
        {"not a font", [](const fs::path& f) { std::ofstream(f) << "{\"type\": \"Level\"}"; }, false},
        {"cut short", [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << wholeFont.substr(0, 100000); },
         false},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, false},
        {"a folder", [](const fs::path& f) { fs::create_directories(f); }, false},
        {"a whole copy", [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << wholeFont; }, true},
    };
    const fs::path program = File("prefix/bin/velomire");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case may have left a FIFO or a folder at the font's path, so the content is
        // built afresh.
        fs::remove_all(root / "content");
        const fs::path content = Folder("content/fonts").parent_path();
        const fs::path font = content / "fonts" / "DejaVuSans.ttf";
        c.make(font);
        // The check function returns an empty string for a font that can be used; other text makes
        // the search move on.
        Velomire::App::FontLocation fonts = Velomire::App::FindFonts(content, program, &Platform::CheckFontFile);
        ASSERT_EQ(fonts.error, "");
        if (c.usable) {
            EXPECT_EQ(fonts.regular, font);
            EXPECT_TRUE(fonts.fallbacks.empty());
            continue;
        }
        EXPECT_EQ(fonts.regular, system);
        // The place beside the program has no font either, but a file that is merely absent adds
        // no line; only the damaged one does.
        ASSERT_EQ(fonts.fallbacks.size(), 1u);
        const std::string& line = fonts.fallbacks[0];
        EXPECT_NE(line.find(font.string() + " (the content folder)"), std::string::npos) << line;
        EXPECT_NE(line.find("text is drawn with " + system.string() + " instead"), std::string::npos) << line;
        EXPECT_EQ(Platform::CheckFontFile(fonts.regular.string()), "");
    }
}

TEST_F(ContentLocationTest, AFolderIsNotAFileAndAFileIsNotAFolder) {
    Platform::SearchPath search;
    search.Add(Folder("a-folder"), "first");
    search.Add(File("a-file"), "second");
    // The folder was added first, so FindFile has to pass over it to reach the file.
    EXPECT_EQ(search.FindFile("thing").found, root / "a-file");
    EXPECT_EQ(search.FindFolder("thing").found, root / "a-folder");
    Platform::SearchPath none;
    // An empty path adds no place to the search, which is why the error says "nowhere" and doesn't
    // show the origin given here.
    none.Add("", "not given");
    EXPECT_EQ(none.FindFolder("content folder").error,
              "no content folder found; looked in: nowhere (no place was given)");
}

}  // namespace
