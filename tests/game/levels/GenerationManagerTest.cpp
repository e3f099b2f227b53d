/*
 * Checks that a level's block list or whole-track template becomes a track in the scene, with the
 * right end, finish, coins and loose pieces. The fixture loads the sample blocks and puts the
 * level and generation managers on one object; tests add levels, raise PreReset to build, and
 * inspect the active pooled elements. The stored level number picks which entry is built, and
 * pooled objects must be returned before a rebuild or the old track would be counted with the new
 * one. Two further checks roll a wheel over the block seams and test the random drawing of block
 * lists.
 */
#include "game/levels/GenerationManager.h"
#include "game/levels/Level.h"
#include "game/levels/LevelRoadBlock1.h"
#include "game/levels/LevelRoadBlock16.h"
#include "game/levels/LevelRoadBlock4.h"
#include "game/levels/LevelsManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterGroundDetector.h"
#include "game/vehicles/Coin.h"
#include "game/vehicles/CoinSpawner.h"

#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "framework/utils/RagdollRestore.h"

#include "platform/engine/Random.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/storage/PlayerSettings.h"

#include "TrackTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace {

using Platform::PlayerSettings;
using Platform::SceneObject;
using Platform::Vector3;
using Quarnix::Events;
using Velomire::GenerationManager;
using Velomire::Level;
using Velomire::LevelRoadBlock;
using Velomire::LevelsManager;

class GenerationManagerTest : public TrackTesting::TrackTestScene {
protected:
    void SetUp() override {
        LoadSampleContent();
        SceneObject& object = scene.CreateObject("Generation");
        object.AddComponent<LevelsManager>();
        generation = &object.AddComponent<GenerationManager>();
    }

    // The resources take ownership, and the generator's list holds a plain pointer. Moving the
    // unique_ptr leaves the level where it is, so the returned pointer stays usable for later
    // edits.
    Level* AddLevel(std::vector<int> blocks) {
        auto level = std::make_unique<Level>();
        level->name = "level" + std::to_string(levelCount++);
        level->blocks = std::move(blocks);
        Level* raw = level.get();
        scene.GetResources().AddAsset(std::move(level));
        generation->levels.push_back(raw);
        return raw;
    }

    /// What the game flow does around PreReset: every pooled object back first.
    void Rebuild() {
        Quarnix::Pool::PoolsManager::ReturnAllElements();
        Events::PreReset.Call();
    }

    GenerationManager* generation = nullptr;
    int levelCount = 0;
};

TEST_F(GenerationManagerTest, EachBlockStartsAtThePreviousEndMarkerAndTheLevelEndsPastTheLast) {
    generation->offset = {1.0f, 0.5f, 0.0f};
    generation->finishLength = 3.0f;
    // Worked through: block 1 runs 20 m flat from (1, 0.5) to (21, 0.5), and each block 4 adds 24
    // m and 1.5 m of height, giving (45, 2) and then (69, 3.5). The length is 69 + 3 = 72 and the
    // finish is at (74, 2.5). The length is the end's x, so it includes the offset.
    generation->finishOffset = {5.0f, -1.0f, 0.0f};
    AddLevel({1, 4, 4});

    Events::PreReset.Call();

    auto ones = Active<Velomire::LevelRoadBlock1>();
    auto fours = Active<Velomire::LevelRoadBlock4>();
    ASSERT_EQ(ones.size(), 1u);
    ASSERT_EQ(fours.size(), 2u);
    EXPECT_NE(fours[0], fours[1]) << "two separate elements of the block-4 pool";
    EXPECT_EQ(ones[0]->GetPosition(), Vector3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(fours[0]->GetPosition(), ones[0]->endPosition->GetPosition());
    EXPECT_EQ(fours[1]->GetPosition(), fours[0]->endPosition->GetPosition());
    EXPECT_EQ(fours[1]->GetPosition(), Vector3(45.0f, 2.0f, 0.0f));

    const Vector3 end = fours[1]->endPosition->GetPosition();
    EXPECT_EQ(end, Vector3(69.0f, 3.5f, 0.0f));
    EXPECT_FLOAT_EQ(GenerationManager::GetLevelLength(), end.x + 3.0f);
    EXPECT_EQ(GenerationManager::GetFinishPosition(), end + Vector3(5.0f, -1.0f, 0.0f));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GenerationManagerTest, BlocksTakeTheGeneratorsScaleAndRotation) {
    generation->scale = {2.0f, 2.0f, 1.0f};
    generation->rotation = {0.0f, 0.0f, 90.0f};
    AddLevel({1, 1});
    Events::PreReset.Call();

    auto ones = Active<Velomire::LevelRoadBlock1>();
    ASSERT_EQ(ones.size(), 2u);
    EXPECT_EQ(ones[0]->GetScale(), Vector3(2.0f, 2.0f, 1.0f));
    // Compared with a tolerance, since turning by 90 degrees goes through rounded sines and
    // cosines.
    EXPECT_NEAR(ones[0]->GetEulerRotation().z, 90.0f, 1e-3f);
    // Block 1 is 20 m long; scaled twice and turned a quarter it ends 40 m up.
    EXPECT_NEAR(ones[1]->GetPositionX(), 0.0f, 1e-3f);
    EXPECT_NEAR(ones[1]->GetPositionY(), 40.0f, 1e-3f);
}

TEST_F(GenerationManagerTest, TheStoredLevelPicksTheEntryAndTheListRepeats) {
    // Level k is made of k + 1 flat blocks, so the number handed out tells which one was built.
    for (int k = 0; k < 5; ++k) AddLevel(std::vector<int>(static_cast<std::size_t>(k + 1), 1));
    struct Case {
        int stored;
        int level;
        std::size_t blocks;
    };
    // The entry is the stored number modulo the five levels, while the shown level is the stored
    // number plus one. Stored 7 shows level 8 and picks entry 2, which has three blocks. A stored
    // value of -1 here means that the key is left unset, which behaves like 0.
    const Case cases[] = {{-1, 1, 1}, {0, 1, 1}, {1, 2, 2}, {4, 5, 5}, {5, 6, 1}, {7, 8, 3}};
    for (const Case& c : cases) {
        PlayerSettings::Reset();
        if (c.stored >= 0) PlayerSettings::SetInt(LevelsManager::LevelKey, c.stored);
        EXPECT_EQ(LevelsManager::GetLevel(), c.level) << "stored " << c.stored;
        Rebuild();
        EXPECT_EQ(Active<Velomire::LevelRoadBlock1>().size(), c.blocks) << "stored " << c.stored;
    }
}

TEST_F(GenerationManagerTest, OneIncreaseRequestAdvancesTheStoredLevelByExactlyOne) {
    EXPECT_FALSE(PlayerSettings::HasKey(LevelsManager::LevelKey));
    Events::RequestLevelIncrease.Call();
    // A missing key counts as 0, so the first increase stores 1.
    EXPECT_EQ(PlayerSettings::GetInt(LevelsManager::LevelKey, -1), 1);
    PlayerSettings::SetInt(LevelsManager::LevelKey, 6);
    Events::RequestLevelIncrease.Call();
    EXPECT_EQ(PlayerSettings::GetInt(LevelsManager::LevelKey, -1), 7);
    EXPECT_EQ(LevelsManager::GetLevel(), 8);
}

TEST_F(GenerationManagerTest, AWholeTrackTemplateIgnoresBlocksAndIsReplacedOnTheNextBuild) {
    auto track = std::make_shared<Platform::Prefab>(
        "Canyon", [](SceneObject& root) { root.GetScene().CreateObject("ground", &root); });
    scene.GetResources().AddPrefab(track);
    generation->offset = {2.0f, 1.0f, 0.0f};
    generation->finishOffset = {4.0f, 0.0f, 0.0f};
    generation->finishLength = 1.0f;
    // The block list is filled on purpose: with a template named, none of these blocks may be
    // taken from the pools.
    Level* level = AddLevel({1, 4});
    level->levelTemplateName = "Canyon";
    level->endPosition = {100.0f, 3.0f, 0.0f};

    Rebuild();
    SceneObject* first = generation->spawnedLevel;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTransform().GetPosition(), Vector3(2.0f, 1.0f, 0.0f));
    EXPECT_TRUE(Active<Velomire::LevelRoadBlock1>().empty());
    // The end is the offset plus endPosition, (102, 4). Adding finishOffset gives (106, 4), and
    // adding finishLength to its x gives 103.
    EXPECT_EQ(GenerationManager::GetFinishPosition(), Vector3(106.0f, 4.0f, 0.0f));
    EXPECT_FLOAT_EQ(GenerationManager::GetLevelLength(), 103.0f);

    // A template instance is not pooled, so the return of pooled elements does not remove it; the
    // generator has to destroy the old one itself.
    Rebuild();
    ASSERT_NE(generation->spawnedLevel, nullptr);
    EXPECT_NE(generation->spawnedLevel, first) << "a fresh instance for every level";
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_FALSE(generation->spawnedLevel->IsDestroyed());
}

TEST_F(GenerationManagerTest, ALevelWithNothingEndsAtTheOffsetAndBadBlocksAreReportedNotThrown) {
    generation->offset = {3.0f, 0.0f, 0.0f};
    // With no blocks the end stays at the offset. The finish length and finish offset are left at
    // their defaults, which add nothing here.
    AddLevel({});
    Events::PreReset.Call();
    EXPECT_FLOAT_EQ(GenerationManager::GetLevelLength(), 3.0f);
    EXPECT_EQ(GenerationManager::GetFinishPosition(), Vector3(3.0f, 0.0f, 0.0f));

    // Block 7 has no template among the samples, and 0 names no block.
    generation->levels.front()->blocks = {1, 7, 0, 1};
    EXPECT_NO_THROW(Rebuild());
    EXPECT_EQ(Active<Velomire::LevelRoadBlock1>().size(), 2u);
    EXPECT_EQ(errors.size(), 2u);
    // The two bad entries are skipped without leaving a gap: 3 + 20 + 20 = 43.
    EXPECT_FLOAT_EQ(GenerationManager::GetLevelLength(), 43.0f);
}

TEST_F(GenerationManagerTest, ABlockPlacesItsCoinsWhereItStandsEachTimeItIsHandedOut) {
    AddLevel({4});
    generation->offset = {10.0f, 0.0f, 0.0f};
    Events::PreReset.Call();
    auto coins = Active<Velomire::Coin>();
    ASSERT_EQ(coins.size(), 2u);
    // A set makes the comparison independent of the order in which the pool lists its coins.
    std::set<std::pair<float, float>> at;
    for (Velomire::Coin* coin : coins) at.insert({coin->GetPositionX(), coin->GetPositionY()});
    EXPECT_EQ(at, (std::set<std::pair<float, float>>{{13.0f, 0.8f}, {27.0f, 2.2f}}));

    // Moving the track by -15 must move both coins by the same amount, from 13 and 27 to -2 and
    // 12. Coins left at their old place would fail here.
    generation->offset = {-5.0f, 0.0f, 0.0f};
    Rebuild();
    coins = Active<Velomire::Coin>();
    ASSERT_EQ(coins.size(), 2u) << "the reset took back the old coins before the block placed new ones";
    at.clear();
    for (Velomire::Coin* coin : coins) at.insert({coin->GetPositionX(), coin->GetPositionY()});
    EXPECT_EQ(at, (std::set<std::pair<float, float>>{{-2.0f, 0.8f}, {12.0f, 2.2f}}));

    // A spawner outside any block places its coin once, when it starts.
    SceneObject& loose = scene.CreateObject("loose spawner");
    loose.GetTransform().SetPosition({50.0f, 1.0f, 0.0f});
    loose.AddComponent<Velomire::CoinSpawner>();
    // Adding the component places nothing yet; the third coin appears once frames run. Two frames
    // are run and still just one coin is added.
    EXPECT_EQ(Active<Velomire::Coin>().size(), 2u);
    runner.RunFrames(2);
    EXPECT_EQ(Active<Velomire::Coin>().size(), 3u);
}

TEST_F(GenerationManagerTest, ABlockWithLoosePiecesHandedOutAgainHasThemBackInPoseAndAtRest) {
    AddLevel({16});
    Events::PreReset.Call();
    auto blocks = Active<Velomire::LevelRoadBlock16>();
    ASSERT_EQ(blocks.size(), 1u);
    Velomire::LevelRoadBlock16* block = blocks.front();
    // This reference stays useful after the rebuild because the same block comes back from the
    // pool, which is asserted below before the bodies are read again.
    const auto& bodies = block->GetComponent<Quarnix::Utils::RagdollRestore>()->bodies();
    ASSERT_EQ(bodies.size(), 3u);
    // Local positions are recorded, so the comparison does not depend on where the block stands in
    // the track.
    std::vector<Vector3> pose;
    for (Platform::RigidBody2D* body : bodies) pose.push_back(body->GetTransform().GetLocalPosition());
    EXPECT_EQ(pose[0], Vector3(9.0f, 0.5f, 0.0f));

    // Knock the pile over and let it fly.
    bodies[1]->SetLinearVelocity({6.0f, 4.0f});
    bodies[2]->SetAngularVelocity(400.0f);
    runner.RunSeconds(0.5f);
    // Makes sure that the pile really moved; otherwise the restore checks below would pass without
    // proving anything.
    ASSERT_GT(Vector3::Distance(bodies[1]->GetTransform().GetLocalPosition(), pose[1]), 1.0f);

    Rebuild();
    ASSERT_EQ(Active<Velomire::LevelRoadBlock16>().front(), block) << "the one block of its pool came back";
    // Velocities are checked as well as positions, because a piece put back in place with its old
    // speed would fly off again on the next step.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(bodies[i]->GetTransform().GetLocalPosition(), pose[i]) << "piece " << i;
        EXPECT_EQ(bodies[i]->GetLinearVelocity(), Platform::Vector2(0.0f, 0.0f)) << "piece " << i;
        EXPECT_EQ(bodies[i]->GetAngularVelocity(), 0.0f) << "piece " << i;
    }
    // Runs the physics once more: exact poses right after the rebuild do not show that the pieces
    // stay put, so drift is limited to 5 cm.
    runner.RunSeconds(0.5f);
    EXPECT_LT(Vector3::Distance(bodies[1]->GetTransform().GetLocalPosition(), pose[1]), 0.05f)
        << "the restored pile stands still";
}

TEST_F(GenerationManagerTest, AWheelRollsAcrossTheSeamsOfAGeneratedTrackWithoutABump) {
    AddLevel({1, 1, 1});
    Events::PreReset.Call();
    Velomire::WheelRigBuilder::Rig rig = BuildWheel(Velomire::WheelRigBuilder::Role::Player);
    ASSERT_NE(rig.root, nullptr);
    rig.character->SetWheelScale(0.0f);
    rig.character->SetPosition({2.0f, 0.4f, 0.0f});
    rig.character->ChangeToGameState();
    // Lets the wheel settle on the road first, so that its landing is not measured as a bump.
    runner.RunSeconds(0.5f);

    float worstVertical = 0.0f;
    bool alwaysOnRoad = true;
    ASSERT_TRUE(runner.RunUntil(
        [&] {
            // Three 20 m blocks from the origin meet at x = 20 and x = 40. Samples are taken
            // within 1.5 m of each seam, so from 18.5 to 21.5 and from 38.5 to 41.5. One sample
            // without ground contact keeps alwaysOnRoad false for the rest of the run.
            const float x = rig.character->GetPositionX();
            if (std::fabs(x - 20.0f) < 1.5f || std::fabs(x - 40.0f) < 1.5f) {
                worstVertical = std::max(worstVertical, std::fabs(rig.body->GetLinearVelocity().y));
                alwaysOnRoad = alwaysOnRoad && rig.groundDetector->IsTouching();
            }
            return x > 45.0f;
        },
        1200));
    EXPECT_LT(worstVertical, 0.1f) << "a seam kicked the wheel";
    EXPECT_TRUE(alwaysOnRoad) << "the wheel lost the road at a seam";
}

TEST(LevelAuthoring, GenerateDrawsSixOrSevenDistinctBlocksAfterBlockOne) {
    // A fixed seed makes the draws repeatable, so the later demand that both lengths occur within
    // 40 rounds cannot fail by chance from run to run.
    Platform::Random::Seed(7);
    std::set<std::size_t> lengths;
    for (int i = 0; i < 40; ++i) {
        Level level;
        level.generate = true;
        level.OnValidate();
        // The flag works as a one-time request: OnValidate clears it after drawing, so a later
        // validation does not replace the list.
        EXPECT_FALSE(level.generate);
        ASSERT_GE(level.blocks.size(), 7u);
        ASSERT_LE(level.blocks.size(), 8u);
        lengths.insert(level.blocks.size());
        EXPECT_EQ(level.blocks.front(), 1);
        // Leaves out the fixed first block. A set drops duplicates, so its size equals the number
        // of drawn blocks exactly when none repeats.
        std::set<int> drawn(level.blocks.begin() + 1, level.blocks.end());
        EXPECT_EQ(drawn.size(), level.blocks.size() - 1) << "a block repeated";
        EXPECT_FALSE(drawn.contains(1));
        EXPECT_FALSE(drawn.contains(10));
    }
    EXPECT_EQ(lengths, (std::set<std::size_t>{7u, 8u}));

    // Without the flag, OnValidate must leave a list written by hand as it is.
    Level untouched;
    untouched.blocks = {1, 2};
    untouched.OnValidate();
    EXPECT_EQ(untouched.blocks, (std::vector<int>{1, 2}));
}

}  // namespace
