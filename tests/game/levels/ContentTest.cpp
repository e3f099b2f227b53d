/*
 * Follows level content from JSON text to linked assets. The LevelReader tests parse single
 * documents in memory and compare the exact problem lines. The ContentTest ones write a real
 * folder, load it into the scene's resources and then run the checks that need every file at once,
 * such as whether a named template exists. Problems are collected as lines of text rather than
 * thrown, so one load can report several.
 */
#include "game/flow/GameSettings.h"
#include "game/levels/Content.h"
#include "game/levels/ContentLimits.h"
#include "game/levels/Level.h"
#include "game/levels/LevelReader.h"
#include "game/levels/RoadMaterials.h"

#include "framework/core/ScriptableManager.h"

#include "platform/engine/Resources.h"

#include "TrackTestScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;
using Velomire::Level;

// A document that must be refused, with the full list of lines it must produce, in order.
struct LevelCase {
    const char* document;
    std::vector<std::string> lines;
};

TEST(LevelReader, RefusesLevelsThatCannotBeBuiltWithOneLinePerProblem) {
    // 4294967297 is 2^32 + 1, which would turn into the valid block 1 if it were cut to 32 bits
    // before the range check. The other cases cover wrong types, an empty list, and fields that
    // are missing, conflicting or unknown.
    const std::vector<LevelCase> cases = {
        {R"({"type": "Level", "blocks": [1, 19, 4]})",
         {"level.json: blocks[1]: is 19 (expected a block number from 1 to 18)"}},
        {R"({"type": "Level", "blocks": [1, 4294967297]})",
         {"level.json: blocks[1]: is 4294967297 (expected a block number from 1 to 18)"}},
        {R"({"type": "Level", "blocks": [1, "4"]})",
         {"level.json: blocks[1]: is not a whole number (expected a block number from 1 to 18)"}},
        {R"({"type": "Level", "blocks": []})",
         {"level.json: blocks: is empty (expected a list of block numbers from 1 to 18)"}},
        {R"({"type": "Level"})",
         {"level.json: blocks: and levelTemplate are both missing (expected a list of block numbers, or a "
          "levelTemplate)"}},
        {R"({"type": "Level", "blocks": [1], "levelTemplate": "Canyon", "endPosition": [9, 0]})",
         {"level.json: blocks: is given together with levelTemplate (expected either blocks or levelTemplate)"}},
        {R"({"type": "Level", "levelTemplate": "Canyon"})",
         {"level.json: endPosition: is missing (expected the track's end [x, y] relative to the template's origin)"}},
        {R"({"type": "Level", "blocks": [1], "endPosition": [9, 0]})",
         {"level.json: endPosition: is given without levelTemplate (expected it only with a levelTemplate)"}},
        {R"({"type": "Level", "blocks": [1], "generate": true})",
         {"level.json: generate: is not a field of a Level (expected one of: type, blocks, levelTemplate, "
          "endPosition)"}},
    };
    for (const LevelCase& c : cases) {
        // A fresh collector for each case keeps lines from one document out of the next
        // comparison.
        Platform::ContentProblems problems;
        Platform::ContentReadContext context{"level.json", problems};
        EXPECT_EQ(Velomire::LevelReader::Read(json::parse(c.document), context), nullptr) << c.document;
        // Comparing the whole list also catches extra lines: a level with neither blocks nor
        // levelTemplate must give one line, not one per missing field.
        EXPECT_EQ(problems.lines, c.lines) << c.document;
    }

    // Both valid documents share this collector, so the single check at the end covers them
    // together.
    Platform::ContentProblems none;
    Platform::ContentReadContext context{"level.json", none};
    auto blocks = Velomire::LevelReader::Read(json::parse(R"({"type": "Level", "blocks": [1, 4, 4]})"), context);
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->blocks, (std::vector<int>{1, 4, 4}));
    auto track = Velomire::LevelReader::Read(
        json::parse(R"({"type": "Level", "levelTemplate": "Canyon", "endPosition": [180, 4]})"), context);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->levelTemplateName, "Canyon");
    // The file gives only x and y; z is filled in as 0.
    EXPECT_EQ(track->endPosition, Platform::Vector3(180.0f, 4.0f, 0.0f));
    EXPECT_TRUE(none.Empty());
}

TEST(LevelReader, ALevelMayChainUpToTheCapOfBlocksAndNoMore) {
    const int cap = Velomire::ContentLimits::MaxBlocksPerLevel;
    // Tries both sides of the limit: exactly the cap must load, and one more must be refused.
    for (int count : {cap, cap + 1}) {
        // Every entry is block 1, a valid number, so the length is the only thing that can be
        // wrong.
        json level = {{"type", "Level"}, {"blocks", std::vector<int>(static_cast<std::size_t>(count), 1)}};
        Platform::ContentProblems problems;
        Platform::ContentReadContext context{"level.json", problems};
        const bool read = Velomire::LevelReader::Read(level, context) != nullptr;
        EXPECT_EQ(read, count <= cap) << count;
        if (count > cap) {
            EXPECT_EQ(problems.lines, std::vector<std::string>{"level.json: blocks: holds " + std::to_string(count) +
                                                               " blocks, over the cap of blocks per level (expected "
                                                               "at most " +
                                                               std::to_string(cap) + ")"});
        }
    }
}

/// A content folder of its own: the sample blocks plus files the test writes.
class ContentTest : public TrackTesting::TrackTestScene {
protected:
    // The process id in the name keeps test processes running side by side out of each other's
    // folders. Anything left under that name is removed first, because copy_file fails when its
    // target already exists and stale levels would be loaded as well.
    ContentTest() {
        folder = std::filesystem::path(testing::TempDir()) / ("velomire-content-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "blocks");
        std::filesystem::create_directories(folder / "levels");
        for (const auto& entry : std::filesystem::directory_iterator(TrackTesting::FixturesFolder())) {
            std::filesystem::copy_file(entry.path(), folder / "blocks" / entry.path().filename());
        }
    }
    ~ContentTest() override { std::filesystem::remove_all(folder); }

    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Load reads it. Missing parent folders are not created; only blocks and levels exist
    // beforehand.
    void Write(const std::string& relative, const std::string& text) { std::ofstream(folder / relative) << text; }

    // The order matters: the kinds are registered before the folder is read, and CheckContent runs
    // last because it looks across files. Both stages add to the same list, so reading problems
    // come before linking problems.
    Platform::ContentProblems Load() {
        Velomire::RegisterContentKinds(scene.GetResources());
        Platform::ContentProblems problems;
        scene.GetResources().LoadFolder(folder, problems);
        Velomire::CheckContent(scene.GetResources(), problems);
        return problems;
    }

    std::filesystem::path folder;
};

TEST_F(ContentTest, AFolderOfBlocksLevelsTracksAndSettingsLoadsAndLinks) {
    Write("levels/01.json", R"({"type": "Level", "blocks": [1, 4, 16, 4]})");
    Write("levels/02.json", R"({"type": "Level", "levelTemplate": "Canyon", "endPosition": [40, 0]})");
    Write("tracks.json", R"({"type": "Track", "name": "Canyon", "road": [{"points": [[0, 0], [40, 0]]}]})");
    Write("settings.json", R"({"type": "GameSettings"})");

    Platform::ContentProblems problems = Load();
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.Empty()) << problems.lines.front();
    std::vector<Level*> levels = scene.GetResources().LoadAllAssets<Level>();
    // Stops the test on a wrong count, since the next lines index both levels.
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]->source, "levels/01.json");
    // The link uses the track's own name field, not its file name, which is tracks.json.
    EXPECT_EQ(levels[1]->levelTemplate, scene.GetResources().FindPrefab("Canyon")) << "linked by name";
    EXPECT_EQ(scene.GetResources().LoadAllAssets<Velomire::GameSettings>().size(), 1u);
    // None of the four files written above is a RoadMaterials, yet exactly one must be present
    // after loading.
    EXPECT_EQ(scene.GetResources().LoadAllAssets<Velomire::RoadMaterials>().size(), 1u);

    // Runs after Load so that the settings asset already exists. The manager is reached through
    // static calls, so it is reset at the end to keep this test's assets out of later ones.
    Quarnix::Scriptable::ScriptableManager::Initialize();
    EXPECT_NE(Quarnix::Scriptable::ScriptableManager::Get<Velomire::GameSettings>(), nullptr);
    Quarnix::Scriptable::ScriptableManager::ResetForTests();
}

TEST_F(ContentTest, WhatNoSingleFileCanTellIsCheckedOnceEverythingIsLoaded) {
    // Blocks 7 and 9 lie within 1 to 18, so the reader accepts them; only the later check can tell
    // that no template was loaded for them. Blocks 1 and 4 have sample files and give no line.
    Write("levels/01.json", R"({"type": "Level", "blocks": [1, 7, 4, 9]})");
    Write("levels/02.json", R"({"type": "Level", "levelTemplate": "Nowhere", "endPosition": [40, 0]})");
    Write("levels/03.json", R"({"type": "Level", "levelTemplate": "RoadBlock4", "endPosition": [24, 1.5]})");
    Write("settings.json", R"({"type": "GameSettings", "volume": 3})");

    // The settings line comes first although its file was written last, because an unknown field
    // is found while reading and the level lines come from the check afterwards. Block positions
    // count from zero, so the 7 is blocks[1] and the 9 is blocks[3]. RoadBlock4 does exist, but it
    // is refused for being pooled.
    const std::vector<std::string> expected = {
        "settings.json: volume: is not a field of GameSettings (expected one of: type)",
        "levels/01.json: blocks[1]: block 7 has no road-block template (expected a RoadBlock file with \"block\": 7)",
        "levels/01.json: blocks[3]: block 9 has no road-block template (expected a RoadBlock file with \"block\": 9)",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): the long lines are split on purpose
        "levels/02.json: levelTemplate: no template named \"Nowhere\" is loaded (expected the name of a Track file or "
        "of a template made in code)",
        "levels/03.json: levelTemplate: \"RoadBlock4\" is a pooled template (expected a whole-track template, such as "
        "a Track file)",
    };
    EXPECT_EQ(Load().lines, expected);
}

TEST_F(ContentTest, AGameWithoutLevelsIsAContentError) {
    // Nothing is written here, so the folder holds the sample blocks and an empty levels folder.
    // The samples must load without a line of their own for this single line to match.
    EXPECT_EQ(Load().lines,
              std::vector<std::string>{"levels: (content): holds no Level file (expected at least one level)"});
}

}  // namespace
