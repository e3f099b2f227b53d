#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "game/flow/GameManager.h"
#include "game/levels/GenerationManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/storage/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kLevels = 15;

/// One crossing of a shipped level's real finish: the bot that holds one size races the level;
/// once its wheel has that size it is carried to a few metres before the end of the track and
/// rolled at `speed` until it crosses, then left to roll onto the tiles and stop.
struct Crossing {
    int tile = -1;
    /// Highest and lowest wheel centre from the crossing to the result, relative to the road's end.
    float highest = -std::numeric_limits<float>::infinity();
    float lowest = std::numeric_limits<float>::infinity();
    float radius = 0.0f;
};

Crossing Cross(int level, const std::string& bot, float wantedScale, float speed) {
    Crossing crossing;
    Velomire::App::Options options;
    options.headless = true;
    options.seed = 1;
    if (const char* assets = std::getenv("VELOMIRE_ASSETS")) options.assetsDir = assets;
    Platform::MemorySettingsStore store;
    store.SetInt("level", level - 1);
    {
        Velomire::App::GameRuntime runtime(options);
        runtime.UseSettingsStore(&store);
        std::string error;
        if (!runtime.Start(error)) {
            ADD_FAILURE() << error;
            return crossing;
        }
        Velomire::App::Autoplay player(runtime, Velomire::App::BotStrategy::Create(bot, 1));
        enum class Stage { Sizing, Rolling, Free } stage = Stage::Sizing;
        player.SetAfterFrame([&] {
            Velomire::Character* wheel = Velomire::PlayerManager::GetPlayer();
            if (!wheel || !Velomire::GameManager::IsGameStarted()) return true;
            auto* body = wheel->GetComponent<Platform::RigidBody2D>();
            auto* scaler = wheel->GetComponent<Velomire::CharacterWheelScaler>();
            auto* circle = wheel->GetComponent<Platform::CircleCollider2D>();
            if (!body || !scaler || !circle) return false;
            const float end = Velomire::GenerationManager::GetLevelLength();
            // The finish stands on the road's end, so its height is the road's there.
            const float road = Velomire::GenerationManager::GetFinishPosition().y;
            const float r = circle->GetRadius();
            // The motor would pull the wheel to its own top speed between frames; from the start
            // its multiplier makes that top speed the one wanted.
            if (stage != Stage::Free) {
                const float motor = scaler->startState.motorSpeed +
                                    (scaler->endState.motorSpeed - scaler->startState.motorSpeed) * scaler->GetScale();
                wheel->SetSpeedMultiplier(speed / (motor * r));
            }
            if (stage == Stage::Sizing) {
                if (std::fabs(scaler->GetScale() - wantedScale) > 0.005f) return true;
                wheel->SetPosition({end - 6.0f, road + r, 0.0f});
                crossing.radius = r;
                stage = Stage::Rolling;
            }
            if (stage == Stage::Rolling) {
                if (body->GetPosition().x >= end) {
                    stage = Stage::Free;
                } else {
                    body->SetLinearVelocity({speed, 0.0f});
                    body->SetAngularVelocity(-speed / r * 180.0f / 3.14159265f);
                    return true;
                }
            }
            crossing.highest = std::max(crossing.highest, body->GetPosition().y - road);
            crossing.lowest = std::min(crossing.lowest, body->GetPosition().y - road);
            return true;
        });
        std::FILE* out = std::tmpfile();
        if (!out) {
            ADD_FAILURE() << "no temporary file for the bot's report";
            return crossing;
        }
        const bool finished = player.Play(1, out);
        std::fclose(out);
        EXPECT_TRUE(finished) << bot << " on level " << level;
        EXPECT_EQ(stage, Stage::Free) << bot << " on level " << level << " never reached the end";
        if (!player.GetResults().empty()) crossing.tile = player.GetResults().front().tile;
    }
    Velomire::UI::ResetClassState();
    return crossing;
}

// The tile a wheel stops on pays out, so it must follow from how fast the wheel crossed and
// nothing else: the same crossing on any level's finish, give or take 0.1 m/s, rests on the same
// tile give or take one, and the wheel rolls from the road onto the tiles without dropping into
// a gap or hopping off a tile's edge.
TEST(FinishCrossingTest, TheSameCrossingRestsOnTheSameTileOnEveryShippedFinish) {
    Velomire::UI::ResetClassState();
    struct Case {
        const char* bot;
        float scale;
        float speed;
    };
    for (const Case& c : {Case{"big", 1.0f, 15.0f}, Case{"small", 0.0f, 20.0f}}) {
        SCOPED_TRACE(std::string(c.bot) + " wheel crossing at " + std::to_string(c.speed) + " m/s");
        std::vector<int> tiles;
        for (int level = 1; level <= kLevels; ++level) {
            for (float speed : {c.speed - 0.1f, c.speed, c.speed + 0.1f}) {
                const Crossing crossing = Cross(level, c.bot, c.scale, speed);
                tiles.push_back(crossing.tile);
                EXPECT_GE(crossing.tile, 0) << "level " << level << " at " << speed << " m/s";
                EXPECT_LT(crossing.highest - crossing.radius, 0.05f)
                    << "level " << level << " at " << speed << " m/s: the wheel hopped";
                EXPECT_GT(crossing.lowest - crossing.radius, -0.05f)
                    << "level " << level << " at " << speed << " m/s: the wheel dropped";
            }
        }
        const auto [lowest, highest] = std::minmax_element(tiles.begin(), tiles.end());
        EXPECT_LE(*highest - *lowest, 2) << "tiles " << *lowest << " to " << *highest;
    }
}

}  // namespace
