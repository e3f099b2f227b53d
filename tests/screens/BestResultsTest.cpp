#include "screens/BestResults.h"
#include "screens/Lose.h"

#include "ScreenTestGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Velomire::UI::BestResults;

class BestResultsTest : public ScreenTesting::ScreenTestGame {
protected:
    int Stored(const std::string& key) { return game.GetSettings().GetInt(key, -1); }
};

TEST(BestResultsFormat, TimesReadInTenthsOfASecondRounded) {
    EXPECT_EQ(BestResults::FormatTime(34750), "34.8 s");
    EXPECT_EQ(BestResults::FormatTime(34749), "34.7 s");
    EXPECT_EQ(BestResults::FormatTime(59960), "60.0 s");
    EXPECT_EQ(BestResults::FormatTime(900), "0.9 s");
}

// The first won race of a level is its best time and tile; the result says so, and the level's
// start screen names them once the game comes back to it.
TEST_F(BestResultsTest, AFirstWinIsANewBestAndTheStartScreenNamesIt) {
    Launch();
    PlayAttempt(true);
    const int time = Stored(BestResults::TimeKey(1));
    const int tile = Stored(BestResults::TileKey(1));
    ASSERT_GT(time, 1000);
    ASSERT_GE(tile, 600);
    EXPECT_EQ(game.GetLabel("SuccessNewBest"),
              "NEW BEST " + BestResults::FormatTime(time) + "  TILE " + std::to_string(tile));
    EXPECT_EQ(BestResults::StartText(1), "BEST " + BestResults::FormatTime(time) + "  TILE " + std::to_string(tile));
    EXPECT_EQ(BestResults::StartText(2), "") << "the next level has no best yet";
}

// A lost race never sets a time, but its tile can be the level's best, shown at the level's next
// start.
TEST_F(BestResultsTest, ALossSetsOnlyTheTileAndTheRetryShowsIt) {
    Launch();
    PlayAttempt(false);
    const int tile = Stored(BestResults::TileKey(1));
    ASSERT_GE(tile, 600);
    EXPECT_EQ(Stored(BestResults::TimeKey(1)), -1);
    EXPECT_EQ(game.GetLabel("LoseNewBest"), "NEW BEST TILE " + std::to_string(tile));
    auto* lose = game.Find<Velomire::UI::Lose>();
    WaitUntilPressable(lose->nextButton);
    ASSERT_TRUE(game.PressButton("LoseNextButton"));
    WaitForStartScreen();
    EXPECT_EQ(game.GetLabel("BestText"), "BEST TILE " + std::to_string(tile));
    EXPECT_EQ(game.GetLabel("LoseNewBest"), "") << "cleared for the next race";
}

// Only a faster win beats a time and only a richer tile beats a tile.
TEST_F(BestResultsTest, ASlowerWinOnAPoorerTileLeavesTheBestsAndSaysNothing) {
    Launch();
    game.GetSettings().SetInt(BestResults::TimeKey(1), 1000);
    game.GetSettings().SetInt(BestResults::TileKey(1), 1600);
    PlayAttempt(true);
    EXPECT_EQ(game.GetLabel("SuccessNewBest"), "");
    EXPECT_EQ(Stored(BestResults::TimeKey(1)), 1000);
    EXPECT_EQ(Stored(BestResults::TileKey(1)), 1600);
}

}  // namespace
