#include "app/BotStrategy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Velomire::App::BotStrategy;
using Velomire::App::BotView;

/// A road that favours a small wheel up to `boundary` and a big one from there to `end`, and says
/// nothing beyond; the screen shows it up to `screenAhead` metres past the wheel.
BotView RoadView(float x, float speed, float boundary = 100.0f, float end = 1000.0f, float screenAhead = 1.0e6f) {
    BotView view;
    view.playerX = x;
    view.playerSpeed = speed;
    view.playerScale = 0.0f;
    view.viewAheadX = x + screenAhead;
    view.favouredScaleAt = [x, boundary, end, screenAhead](float at) {
        if (at < 0.0f || at >= end || at > x + screenAhead) return -1.0f;
        return at < boundary ? 0.0f : 1.0f;
    };
    return view;
}

/// Drives a smart bot along a road at a steady speed, the wheel following every size it asks
/// for, and records the wheel's scale frame by frame.
struct Ride {
    std::vector<float> time, x, scale;
    /// First frame time at which the wheel was above `level`, or -1.
    float FirstAbove(float level) const {
        for (std::size_t i = 0; i < scale.size(); ++i)
            if (scale[i] > level) return time[i];
        return -1.0f;
    }
};

Ride RideAlong(BotStrategy& bot, float speed, float fps, float seconds, float boundary, float screenAhead,
               float startScale = 0.0f) {
    Ride ride;
    float scale = startScale;
    const float dt = 1.0f / fps;
    for (float t = 0.0f; t < seconds; t += dt) {
        const float x = speed * t;
        BotView view = RoadView(x, speed, boundary, 1000.0f, screenAhead);
        view.time = t;
        view.playerScale = scale;
        const float desired = bot.DesiredScale(view);
        if (desired >= 0.0f) scale = desired;
        ride.time.push_back(t);
        ride.x.push_back(x);
        ride.scale.push_back(scale);
    }
    return ride;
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

TEST(BotStrategyTest, SmartReactsNoSoonerThanAFifthOfASecondAfterTheZoneComesOnScreen) {
    // The big zone starts at 100 m and the screen shows 12 m ahead, so it comes into view when
    // the wheel is at 88 m; at these speeds the bot would like to look further than that. Whatever
    // the seed, the wheel starts to grow no sooner than 0.2 s later and, the reaction being a
    // person's, no later than 0.35 s.
    for (float speed : {22.0f, 30.0f}) {
        for (std::uint64_t seed : {1u, 2u, 3u, 99u}) {
            std::unique_ptr<BotStrategy> bot = BotStrategy::Create("smart", seed);
            const Ride ride = RideAlong(*bot, speed, 60.0f, 120.0f / speed, 100.0f, 12.0f);
            const float seen = 88.0f / speed;
            const float grew = ride.FirstAbove(0.0f);
            ASSERT_GE(grew, 0.0f) << speed << " m/s, seed " << seed;
            EXPECT_GE(grew - seen, 0.2f - 1.0f / 60.0f) << speed << " m/s, seed " << seed;
            EXPECT_LE(grew - seen, 0.35f) << speed << " m/s, seed " << seed;
        }
    }
}

TEST(BotStrategyTest, SmartFingerNeedsAtLeastAThirdOfASecondForTheWholeRangeAtAnyFrameRate) {
    for (float fps : {30.0f, 60.0f, 120.0f}) {
        std::unique_ptr<BotStrategy> bot = BotStrategy::Create("smart", 7);
        const Ride ride = RideAlong(*bot, 20.0f, fps, 6.0f, 60.0f, 15.0f);
        const float started = ride.FirstAbove(0.0f);
        const float full = ride.FirstAbove(0.999f);
        ASSERT_GE(started, 0.0f) << fps << " fps";
        ASSERT_GE(full, 0.0f) << fps << " fps: never reached the big wheel";
        EXPECT_GE(full - started + 1.0f / fps, 0.3f - 1.0e-4f) << fps << " fps";
        EXPECT_LE(full - started, 0.3f + 2.0f / fps) << fps << " fps: the finger dawdles";
        for (std::size_t i = 1; i < ride.scale.size(); ++i) {
            EXPECT_LE(std::fabs(ride.scale[i] - ride.scale[i - 1]), (1.0f / fps) / 0.3f + 1.0e-5f)
                << fps << " fps at " << ride.time[i] << " s";
        }
    }
}

TEST(BotStrategyTest, SmartAsksForTheNextSizeInTimeWhenTheScreenShowsItFarEnoughAhead) {
    // With the whole road on screen the wheel is big before the zone, and not long before it.
    for (float speed : {5.0f, 16.0f, 22.0f, 30.0f}) {
        std::unique_ptr<BotStrategy> bot = BotStrategy::Create("smart", 3);
        const Ride ride = RideAlong(*bot, speed, 60.0f, 110.0f / speed, 100.0f, 1.0e6f);
        const float full = ride.FirstAbove(0.999f);
        ASSERT_GE(full, 0.0f) << speed << " m/s";
        const float at = speed * full;
        EXPECT_LE(at, 100.0f) << "late at " << speed << " m/s";
        EXPECT_GE(at, 100.0f - 3.5f - 0.7f * speed) << "early at " << speed << " m/s";
    }
}

TEST(BotStrategyTest, SmartCannotReadRoadThatIsNotOnScreen) {
    // The screen shows 4 m ahead: the zone at 100 m is known only once the wheel is at 96 m, too
    // late at 22 m/s to be big in time, however far ahead the bot would like to look.
    std::unique_ptr<BotStrategy> bot = BotStrategy::Create("smart", 1);
    const Ride ride = RideAlong(*bot, 22.0f, 60.0f, 6.0f, 100.0f, 4.0f);
    const float grew = ride.FirstAbove(0.0f);
    ASSERT_GE(grew, 0.0f);
    EXPECT_GE(22.0f * grew, 96.0f + 22.0f * 0.2f - 0.5f);
    EXPECT_GT(22.0f * ride.FirstAbove(0.999f), 100.0f);
}

TEST(BotStrategyTest, SmartPlaysTheSameForTheSameSeedAndDiffersWithAnother) {
    // A road of 30 alternating zones; the reaction times are the only thing a seed changes.
    auto ride = [](std::uint64_t seed) {
        std::unique_ptr<BotStrategy> bot = BotStrategy::Create("smart", seed);
        std::vector<float> scales;
        float scale = 1.0f;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            const float t = frame / 60.0f;
            BotView view;
            view.time = t;
            view.playerX = 20.0f * t;
            view.playerSpeed = 20.0f;
            view.playerScale = scale;
            view.viewAheadX = view.playerX + 12.0f;
            view.favouredScaleAt = [](float at) { return static_cast<float>(static_cast<int>(at / 40.0f) % 2); };
            const float desired = bot->DesiredScale(view);
            if (desired >= 0.0f) scale = desired;
            scales.push_back(scale);
        }
        return scales;
    };
    EXPECT_EQ(ride(5), ride(5));
    EXPECT_NE(ride(5), ride(6));
}

TEST(BotStrategyTest, SmartKeepsItsLastChoiceWhereTheRoadSaysNothingAndLeavesTheWheelBeforeItKnowsAnything) {
    std::unique_ptr<BotStrategy> bot = BotStrategy::Create("smart");
    BotView silent;
    silent.favouredScaleAt = [](float) { return -1.0f; };
    EXPECT_LT(bot->DesiredScale(silent), 0.0f) << "nothing read yet: leave the wheel alone";
    EXPECT_LT(bot->DesiredScale(BotView{}), 0.0f) << "no road to read at all";

    // The road ends at 150 m, on a big stretch; the bot reads it, reacts, and past the end keeps
    // what it last chose.
    BotView view = RoadView(145.0f, 20.0f, 100.0f, 150.0f);
    view.playerScale = 1.0f;
    for (float t = 0.0f; t < 1.0f; t += 1.0f / 60.0f) {
        view.time = t;
        bot->DesiredScale(view);
    }
    EXPECT_EQ(bot->DesiredScale(view), 1.0f);
    BotView past = RoadView(160.0f, 20.0f, 100.0f, 150.0f);
    past.time = 1.1f;
    past.playerScale = 1.0f;
    EXPECT_EQ(bot->DesiredScale(past), 1.0f);
    silent.time = 1.2f;
    silent.playerScale = 1.0f;
    EXPECT_EQ(bot->DesiredScale(silent), 1.0f);
}

}  // namespace
