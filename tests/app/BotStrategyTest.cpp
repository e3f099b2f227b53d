#include "app/BotStrategy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Velomire::App::BotStrategy;
using Velomire::App::BotView;

/// A road that favours a small wheel up to `boundary` and a big one from there to `end`, and says
/// nothing beyond.
BotView RoadView(float x, float speed, float boundary = 100.0f, float end = 1000.0f) {
    BotView view;
    view.playerX = x;
    view.playerSpeed = speed;
    view.playerScale = 0.0f;
    view.favouredScaleAt = [boundary, end](float at) {
        if (at < 0.0f || at >= end) return -1.0f;
        return at < boundary ? 0.0f : 1.0f;
    };
    return view;
}

TEST(BotStrategyTest, KnowsExactlyTheFourBotNames) {
    for (const char* name : {"idle", "big", "small", "smart"}) EXPECT_NE(BotStrategy::Create(name), nullptr) << name;
    for (const char* name : {"", "Smart", "fast", "big "}) EXPECT_EQ(BotStrategy::Create(name), nullptr) << name;
}

TEST(BotStrategyTest, IdleNeverDragsAndTheFixedBotsHoldTheirSizeWhateverTheRoadSays) {
    struct Case {
        const char* name;
        float scale;
    };
    for (const Case c : {Case{"idle", -1.0f}, Case{"big", 1.0f}, Case{"small", 0.0f}}) {
        std::unique_ptr<BotStrategy> bot = BotStrategy::Create(c.name);
        for (float x : {0.0f, 95.0f, 150.0f, 2000.0f}) {
            const float desired = bot->DesiredScale(RoadView(x, 20.0f));
            if (c.scale < 0.0f) {
                EXPECT_LT(desired, 0.0f) << c.name << " at " << x;
            } else {
                EXPECT_EQ(desired, c.scale) << c.name << " at " << x;
            }
        }
    }
}

TEST(BotStrategyTest, SmartAsksForTheNextSizeEarlyEnoughToFinishChangingBeforeTheZone) {
    // Dragging the wheel across its whole range takes about half a second, so at any speed the
    // request has to come at least that much travel before the zone starts, and not much sooner.
    for (float speed : {0.0f, 5.0f, 16.0f, 22.0f, 30.0f}) {
        std::unique_ptr<BotStrategy> bot = BotStrategy::Create("smart");
        float switchedAt = -1.0f;
        for (float x = 0.0f; x < 100.0f; x += 0.05f) {
            if (bot->DesiredScale(RoadView(x, speed)) == 1.0f) {
                switchedAt = x;
                break;
            }
        }
        ASSERT_GE(switchedAt, 0.0f) << "never asked for the big wheel at " << speed << " m/s";
        const float lead = 100.0f - switchedAt;
        EXPECT_GE(lead, 0.5f * speed) << "too late at " << speed << " m/s";
        EXPECT_LE(lead, 0.5f * speed + 2.5f) << "too early at " << speed << " m/s";
    }
}

TEST(BotStrategyTest, SmartRollingBackwardsStillReadsTheRoadAheadOfItsHub) {
    std::unique_ptr<BotStrategy> bot = BotStrategy::Create("smart");
    EXPECT_EQ(bot->DesiredScale(RoadView(98.5f, -12.0f)), 1.0f);
    EXPECT_EQ(bot->DesiredScale(RoadView(90.0f, -12.0f)), 0.0f);
}

TEST(BotStrategyTest, SmartKeepsItsLastChoiceWhereTheRoadSaysNothingAndLeavesTheWheelBeforeItKnowsAnything) {
    std::unique_ptr<BotStrategy> bot = BotStrategy::Create("smart");
    BotView silent;
    silent.favouredScaleAt = [](float) { return -1.0f; };
    EXPECT_LT(bot->DesiredScale(silent), 0.0f) << "nothing read yet: leave the wheel alone";
    EXPECT_LT(bot->DesiredScale(BotView{}), 0.0f) << "no road to read at all";

    // The road ends at 150 m, on a big stretch: near the end the bot reads where it is, past the
    // end it keeps what it last chose.
    EXPECT_EQ(bot->DesiredScale(RoadView(145.0f, 20.0f, 100.0f, 150.0f)), 1.0f);
    EXPECT_EQ(bot->DesiredScale(RoadView(160.0f, 20.0f, 100.0f, 150.0f)), 1.0f);
    EXPECT_EQ(bot->DesiredScale(silent), 1.0f);
}

}  // namespace
