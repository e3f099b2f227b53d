/*
 * Plays level 1 with a bot and inspects the live scene after every frame, instead of judging only
 * the final result. Play owns the runtime and hands the scene to a callback, first while the bot
 * plays and then for some extra seconds without it. The callbacks gather extremes and last values
 * in locals of the test, because the scene is gone once Play returns. One test watches the blend
 * shape weights of both wheels and their frames, the other follows the opponent until it has come
 * to rest.
 */
#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "game/levels/GenerationManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/Finish.h"
#include "game/vehicles/Frame.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include "support/FreshGameTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Velomire::Character;

/// One level played by a bot through the real game, with a look at both wheels after every frame.
class WholeLevelTest : public TestSupport::FreshGameTest {
protected:
    WholeLevelTest() : FreshGameTest("whole-level") {}

    /// Plays level 1 with `strategy` on a data folder of its own, calls `look` after every frame
    /// the bot plays, then `afterwards` more seconds of frames (the result screen waiting for its
    /// next press), still looking.
    void Play(const std::string& strategy, float afterwards, const std::function<void(Platform::Scene&)>& look) {
        Velomire::App::Options options;
        options.headless = true;
        options.seed = 3;
        // A test that plays several strategies gives each its own folder, so progress saved by the
        // first does not reach the second. Two calls with the same strategy in one test would
        // share a folder.
        options.dataDir = (folder / strategy).string();
        if (const char* assets = std::getenv("VELOMIRE_ASSETS")) options.assetsDir = assets;
        Velomire::App::GameRuntime runtime(options);
        std::string error;
        // ASSERT macros return from the function they stand in, which therefore has to return
        // void. A failed start ends Play, not the test that called it.
        ASSERT_TRUE(runtime.Start(error)) << error;
        Velomire::App::Autoplay bot(runtime, Velomire::App::BotStrategy::Create(strategy));
        bot.SetAfterFrame([&] {
            look(runtime.GetScene());
            return true;
        });
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(bot.Play(1, out)) << strategy;
        std::fclose(out);
        // At 60 frames a second, 12 seconds make 720 extra frames, and 0 seconds make none.
        for (int i = 0; i < static_cast<int>(afterwards * 60.0f); ++i) {
            runtime.Frame();
            look(runtime.GetScene());
        }
        Velomire::UI::ResetClassState();
    }
};

TEST_F(WholeLevelTest, BothWheelsAndFramesAreDrawnWithinTheirShapesInEveryFrameOfALevel) {
    // The two extremes start at opposite ends, so the first frame replaces both. The highest one
    // needs lowest(), as min() is the smallest positive float and would hide negative scales.
    float lowestScale = std::numeric_limits<float>::max();
    float highestScale = std::numeric_limits<float>::lowest();
    long long frames = 0;
    long long framesOutside = 0;
    Play("smart", 0.0f, [&](Platform::Scene& scene) {
        ++frames;
        std::vector<Velomire::Frame*> rigFrames;
        scene.FindComponents(rigFrames);
        ASSERT_EQ(rigFrames.size(), 2u) << "one frame on each wheel";
        for (const Velomire::Frame* frame : rigFrames) {
            const auto* wheel = frame->scaler->GetComponent<Platform::SkinnedMeshRenderer>();
            ASSERT_TRUE(wheel && frame->skinnedMeshRenderer);
            const float scale = frame->scaler->GetScale();
            lowestScale = std::min(lowestScale, scale);
            highestScale = std::max(highestScale, scale);
            // A scale outside 0 to 1 is counted and recorded but does not fail the test. What must
            // hold is that the blend shape weights below stay within 0 to 100.
            if (scale < 0.0f || scale > 1.0f) ++framesOutside;
            const std::string who = frame->scaler->GetObject().GetName() + " at scale " + std::to_string(scale) +
                                    ", game time " + std::to_string(scene.GetTime().time);
            const Platform::SkinnedMeshRenderer* frameMesh = frame->skinnedMeshRenderer;
            for (const Platform::SkinnedMeshRenderer* mesh : {wheel, frameMesh}) {
                EXPECT_GE(mesh->GetBlendShapeWeight(0), 0.0f) << who;
                EXPECT_LE(mesh->GetBlendShapeWeight(0), 100.0f) << who;
            }
            // HasFailure stays true for the rest of the test, so after a failure later frames
            // check one wheel only, which limits repeated messages.
            if (HasFailure()) return;
        }
    });
    RecordProperty("lowest_scale", std::to_string(lowestScale));
    RecordProperty("highest_scale", std::to_string(highestScale));
    RecordProperty("frames_with_a_scale_outside", std::to_string(framesOutside));
    // 1200 frames are 20 seconds of play. Without this check the test would pass if the callback
    // had hardly run.
    EXPECT_GT(frames, 1200) << "a whole level was played";
}

// The opponent crosses first (against a wheel that never changes size) or after the player
// (against the bot that reads the road); either way it ends at rest past the end, on the tiles or
// at the prize, and never drops off the world.
TEST_F(WholeLevelTest, AFinishedOpponentComesToRestOnTheTilesOrAtThePrize) {
    for (const char* strategy : {"idle", "smart"}) {
        SCOPED_TRACE(strategy);
        bool crossed = false;
        float lowestY = std::numeric_limits<float>::max();
        float levelEnd = 0.0f;
        float finishY = 0.0f;
        float prizeX = 0.0f;
        float lastX = 0.0f;
        float lastSpeed = 0.0f;
        Play(strategy, 12.0f, [&](Platform::Scene& scene) {
            Character* opponent = Velomire::OpponentManager::GetOpponent();
            if (!opponent) return;
            // These values are copied out on every frame because the assertions run after Play has
            // ended the runtime; the last copy is the one they see.
            levelEnd = Velomire::GenerationManager::GetLevelLength();
            finishY = Velomire::GenerationManager::GetFinishPosition().y;
            if (const auto* finish = scene.FindComponent<Velomire::Finish>(); finish && finish->finishPrize)
                prizeX = finish->finishPrize->GetPosition().x;
            lastX = opponent->GetPositionX();
            // Once set, this stays set even if the opponent rolls back, and only from then on does
            // its height count towards the lowest one.
            if (lastX > levelEnd) crossed = true;
            if (crossed) lowestY = std::min(lowestY, opponent->GetTransform().GetPosition().y);
            lastSpeed = opponent->GetComponent<Platform::RigidBody2D>()->GetLinearVelocity().Length();
        });
        // This has to come first: without a crossing, lowestY would still be the largest float and
        // the height check below would pass for nothing.
        ASSERT_TRUE(crossed) << "the opponent never reached the end";
        EXPECT_GT(lowestY, finishY - 1.0f) << "the opponent left the track past the end";
        // The speed is from the last frame looked at, 12 seconds after the bot stopped playing.
        EXPECT_LT(lastSpeed, 0.2f) << "the opponent is still moving at x " << lastX;
        EXPECT_GT(lastX, levelEnd);
        EXPECT_LT(lastX, prizeX + 3.0f) << "the opponent rolled past the prize (at x " << prizeX << ")";
    }
}

}  // namespace
