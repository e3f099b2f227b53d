/*
 * Checks the screen settings reader against the shipped screens.json, both as it stands and with
 * one field spoiled at a time. Every case parses the file afresh, may edit the JSON in memory, and
 * passes it to the reader, which returns an asset and collects its complaints as lines of text.
 * The last test goes through the scene's resources instead, where the content kinds must be
 * registered before the folder is loaded and checked.
 */
#include "screens/ScreenContent.h"
#include "screens/ScreenSettings.h"

#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"

#include "support/AssetsFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using nlohmann::json;
using TestSupport::AssetsFolder;
using Velomire::UI::ScreenSettings;

json ShippedFile() {
    std::ifstream in(AssetsFolder() / "screens.json");
    return json::parse(in);
}

struct Read {
    std::unique_ptr<Platform::DataAsset> asset;
    Platform::ContentProblems problems;
};

Read ReadJson(const json& document) {
    Read r;
    // The name given here is the prefix of every expected message, and the complaints land in the
    // same Read that is returned.
    Platform::ContentReadContext context{"screens.json", r.problems};
    r.asset = ScreenSettings::Read(document, context);
    return r;
}

TEST(ScreenSettingsTest, TheShippedValuesReadCleanAndGiveAThreeSecondCountdownAndSnappyResults) {
    Read r = ReadJson(ShippedFile());
    ASSERT_TRUE(r.problems.Empty()) << r.problems.lines.front();
    // The reader returns the base asset type; the reference cast throws if the object is of
    // another type.
    const auto& s = dynamic_cast<const ScreenSettings&>(*r.asset);
    const auto& c = s.countdown;
    // Four growths with three shrinks between them. For example, a showTime of 0.3 s with 0.4 s
    // for each step gives 0.3 + 1.6 + 1.2 = 3.1 s, inside the limits.
    const float race = c.timing.showTime + 4 * c.increaseTime + 3 * c.decreaseTime;
    EXPECT_GT(race, 2.5f);
    EXPECT_LT(race, 3.5f);
    // The next button takes presses showTime + 1.1 s after a result screen starts showing.
    EXPECT_LE(s.success.timing.showTime + 1.1f, 1.5f);
    // The limit of 1.5 s leaves at most 0.4 s for showTime on either result screen.
    EXPECT_LE(s.lose.timing.showTime + 1.1f, 1.5f);
    EXPECT_LT(s.settings.visualFoldHeight, s.settings.visualUnfoldHeight);
    EXPECT_LT(s.finger.leftX, s.finger.rightX);
}

/// One field of the shipped file replaced by `value`, or removed when `value` is null.
struct BadValue {
    const char* pointer;
    json value;
    const char* expected;
};

class ScreenSettingsBadValueTest : public ::testing::TestWithParam<BadValue> {};

TEST_P(ScreenSettingsBadValueTest, IsOneProblemNamingTheFileAndTheField) {
    json document = ShippedFile();
    const BadValue& bad = GetParam();
    const json::json_pointer pointer(bad.pointer);
    if (bad.value.is_null()) {
        // Erasing the key is what makes the field missing; assigning null would leave it present.
        // For "/coins" the parent pointer is the document root and back() is "coins".
        document[pointer.parent_pointer()].erase(pointer.back());
    } else {
        document[pointer] = bad.value;
    }
    Read r = ReadJson(document);
    ASSERT_EQ(r.problems.lines.size(), 1u);
    // rfind from position 0 can match only at the start, so this is a prefix test and the rest of
    // the message may change freely.
    EXPECT_EQ(r.problems.lines.front().rfind(bad.expected, 0), 0u) << r.problems.lines.front();
}

// A missing or mistyped section such as "/coins" or "/settings" must yield one line for the
// section, not one for each field inside it.
INSTANTIATE_TEST_SUITE_P(
    Fields, ScreenSettingsBadValueTest,
    ::testing::Values(BadValue{"/countdown/increaseEase", "Wobbly",
                               "screens.json: countdown.increaseEase: is \"Wobbly\""},
                      BadValue{"/splash/fadeInTime", -0.1, "screens.json: splash.fadeInTime: is -0.1"},
                      BadValue{"/success/showTime", "fast", "screens.json: success.showTime: is not a number"},
                      BadValue{"/settings", 3, "screens.json: settings: is not an object"},
                      BadValue{"/finger/time", 0, "screens.json: finger.time: is 0"},
                      BadValue{"/coins", nullptr, "screens.json: coins: is missing"},
                      BadValue{"/countdown/scale", nullptr, "screens.json: countdown.scale: is missing"}));

TEST(ScreenContentTest, TheContentNeedsExactlyOneScreenSettingsFile) {
    Platform::Scene scene;
    Platform::ContentProblems problems;
    Velomire::UI::CheckScreenContent(scene.GetResources(), problems);
    ASSERT_EQ(problems.lines.size(), 1u);
    EXPECT_EQ(problems.lines.front().rfind("screens.json: (file): is missing", 0), 0u) << problems.lines.front();

    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "velomire-screen-content";
    // Clears what an interrupted run may have left; copy_file fails when its target already
    // exists.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(AssetsFolder() / "screens.json", folder / "screens.json");
    Velomire::UI::RegisterScreenContentKinds(scene.GetResources());
    // Drops the line from the first check, which would otherwise still be there at the final one.
    problems = {};
    scene.GetResources().LoadFolder(folder, problems);
    Velomire::UI::CheckScreenContent(scene.GetResources(), problems);
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(problems.Empty()) << problems.lines.front();
    // The folder holds nothing but screens.json, so these prefabs don't come from files of their
    // own.
    EXPECT_NE(scene.GetResources().FindPrefab(Velomire::UI::CoinImagePrefabName), nullptr);
    EXPECT_NE(scene.GetResources().FindPrefab(Velomire::UI::InfoTextPrefabName), nullptr);
}

}  // namespace
