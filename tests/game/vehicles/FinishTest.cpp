/*
 * Builds a finish zone in a bare scene and checks its tiles, their flashing, their effect on
 * wheels, and how the zone answers game events. SetUp makes one zone through FinishBuilder, and
 * each test works on that zone. Events are called directly and their effects are checked straight
 * afterwards, while flashes and rolling wheels need frames or physics steps to advance. The last
 * test shows that the builder validates its own input and returns an empty zone when a value is
 * refused.
 */
#include "game/levels/GenerationManager.h"
#include "game/vehicles/Cannon.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/Finish.h"
#include "game/vehicles/FinishBuilder.h"
#include "game/vehicles/FinishCoinCollectTile.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Prefab.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/WheelJoint2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"

#include "VehicleTestScene.h"

#include <cmath>
#include <string>

namespace {

using Quarnix::Events;
using VehicleTest::kRoadTop;
using Velomire::Finish;
using Velomire::FinishBuilder;
using Velomire::FinishCoinCollectTile;
using Velomire::WheelRigBuilder;

class FinishTest : public VehicleTest::VehicleScene {
protected:
    // The zone stands at road height with its first tile 1.5 units along the track. The assertion
    // stops a test early if the builder refused the values, as it then returns null pointers.
    void SetUp() override {
        FinishBuilder::Values values;
        values.position = {0.0f, kRoadTop, 0.0f};
        values.offset = {1.5f, 0.0f, 0.0f};
        zone = FinishBuilder::Build(scene, values);
        ASSERT_NE(zone.finish, nullptr);
    }

    // Uses at(), so an index outside the tile list throws instead of reading past its end.
    FinishCoinCollectTile& Tile(int k) const { return *zone.finish->GetTiles().at(static_cast<std::size_t>(k)); }

    // The default tolerance is for colours that are set outright; colours reached by an animation
    // need a wider one because frame times add rounding.
    static void ExpectColor(Platform::Color actual, Platform::Color expected, float tolerance = 1e-5f) {
        EXPECT_NEAR(actual.r, expected.r, tolerance);
        EXPECT_NEAR(actual.g, expected.g, tolerance);
        EXPECT_NEAR(actual.b, expected.b, tolerance);
        EXPECT_NEAR(actual.a, expected.a, tolerance);
    }

    FinishBuilder::Zone zone;
};

TEST_F(FinishTest, TwentyOneTilesLieEndToEndFromGreenToNearlyRedWithGrowingAmountsAndThePrizeAfterThem) {
    ASSERT_EQ(zone.finish->GetTiles().size(), static_cast<std::size_t>(Finish::TilesCount));
    EXPECT_NE(scene.GetResources().FindPrefab(FinishBuilder::TilePrefabName), nullptr) << "registered with the scene";
    for (int k = 0; k < Finish::TilesCount; ++k) {
        SCOPED_TRACE(::testing::Message() << "tile " << k);
        FinishCoinCollectTile& tile = Tile(k);
        // Divides by the number of tiles, not by the last index, so the final tile stops at 20/21
        // red and keeps 1/21 green.
        const float f = static_cast<float>(k) / 21.0f;
        EXPECT_EQ(tile.GetCoinsCount(), 600 + 50 * k);
        ASSERT_EQ(tile.coinText.size(), 1u);
        EXPECT_EQ(tile.coinText[0]->GetText(), std::to_string(600 + 50 * k));
        ExpectColor(tile.GetStartColor(), {f, 1.0f - f, 0.0f, 1.0f});
        ExpectColor(tile.GetShownColor(), tile.GetStartColor());
        EXPECT_FLOAT_EQ(tile.GetLength(), 2.5f);
        // The spacing of 2.5 equals the tile length, which leaves no gap or overlap: tile 2 lies
        // at 1.5 + 5 = 6.5.
        EXPECT_NEAR(tile.GetTransform().GetLocalPosition().x, 1.5f + 2.5f * static_cast<float>(k), 1e-4f);
    }
    EXPECT_EQ(Tile(0).GetCoinsCount(), 600);
    EXPECT_EQ(Tile(20).GetCoinsCount(), 1600);
    ExpectColor(Tile(20).GetStartColor(), {20.0f / 21.0f, 1.0f / 21.0f, 0.0f, 1.0f});
    // 52.5 is 21 tiles × 2.5, so the prize sits where a further tile would have been placed.
    EXPECT_NEAR(zone.prize->GetLocalPosition().x, 1.5f + 52.5f, 1e-4f);
    // Each tile colours its own material instance.
    EXPECT_NE(&Tile(0).renderer->GetMaterial(0), &Tile(1).renderer->GetMaterial(0));
}

TEST_F(FinishTest, AFlashGoesToWhiteAndBackFourTimesAndAResetMidFlashShowsTheOwnColourAtOnce) {
    FinishCoinCollectTile& tile = Tile(4);
    const Platform::Color own = tile.GetStartColor();
    // Frames that divide a half flash evenly, so each check falls on a turning point.
    constexpr int kFramesPerHalf = 15;
    const float dt = FinishCoinCollectTile::FlashHalfDuration / kFramesPerHalf;
    tile.Animate();
    // Each flash is two halves, so four flashes make eight checks. Odd halves end on white and
    // even ones on the tile's own colour.
    for (int half = 1; half <= 2 * FinishCoinCollectTile::FlashCount; ++half) {
        SCOPED_TRACE(::testing::Message() << "after half flash " << half);
        runner.RunFrames(kFramesPerHalf, dt);
        ExpectColor(tile.GetShownColor(), half % 2 == 1 ? Platform::Color::White() : own, 1e-3f);
    }
    // The last turning point may fall a rounding error short of the end, so a few more frames let
    // the sequence finish before it is checked.
    runner.RunFrames(2, dt);
    EXPECT_FALSE(tile.IsAnySequenceRunning()) << "four flashes, then done";
    ExpectColor(tile.GetShownColor(), own, 1e-3f);

    tile.Animate();
    runner.RunFrames(10, dt);
    // The tile's own colour has no blue, so any blue shown measures how far the fade has come. Ten
    // of the fifteen frames of the first half have run.
    ASSERT_GT(tile.GetShownColor().b, 0.3f) << "on its way to white";
    Events::PreReset.Call();
    ExpectColor(tile.GetShownColor(), own);
    // More frames after the reset show that the sequence was really stopped. If only the colour
    // had been restored, the running flash would tint the tile again.
    runner.RunFrames(10, dt);
    ExpectColor(tile.GetShownColor(), own);
    EXPECT_FALSE(tile.IsAnySequenceRunning());
}

TEST_F(FinishTest, OnlyThePlayersWheelRecordsTilesAndIsBrakedByThem) {
    // The road ends at 1.5, where the tiles begin, so a wheel coming from the left rolls straight
    // on from one to the other.
    AddRoad(-30.0f, 1.5f);
    WheelRigBuilder::Rig player = AddWheel(WheelRigBuilder::Role::Player);
    WheelRigBuilder::Rig opponent = AddWheel(WheelRigBuilder::Role::Opponent);
    AddConfigured<Velomire::PlayerManager>("PlayerManager",
                                           [&](Velomire::PlayerManager& m) { m.player = player.character; });
    // Must come before the wheels are set rolling: a reset returns the player to its start state
    // and would undo the change to the game state below.
    Events::Reset.Call();
    Place(player, {-8.0f, kRoadTop + 1.0f, 0.0f});
    Place(opponent, {-8.0f, kRoadTop + 1.0f, 1.0f});
    for (const WheelRigBuilder::Rig* rig : {&player, &opponent}) {
        rig->character->SetWheelScale(1.0f);
        rig->character->ChangeToGameState();
    }
    Step(150);

    // 6.5 is the position of tile 2, so the opponent has passed over tiles that would have been
    // recorded for the player.
    EXPECT_GT(opponent.body->GetPosition().x, 1.5f + 5.0f) << "the opponent rolled well onto the tiles";
    EXPECT_EQ(opponent.character->GetFinishCoinCollectTile(), nullptr);
    EXPECT_FLOAT_EQ(opponent.character->GetSpeedMutliplier(), 1.0f) << "and was not braked";
    ASSERT_NE(player.character->GetFinishCoinCollectTile(), nullptr);
    EXPECT_FLOAT_EQ(player.character->GetSpeedMutliplier(), 0.0f);
    EXPECT_LT(player.body->GetPosition().x, opponent.body->GetPosition().x) << "the braked player fell behind";
}

TEST_F(FinishTest, TheZoneMovesToTheTracksFinishAfterEveryResetAndTheCannonCelebratesTheCrossing) {
    // Moves the zone away from the track's finish in both x and y, so that the check fails if
    // PostReset does nothing.
    zone.root->GetTransform().SetPosition({40.0f, 7.0f, 0.0f});
    Events::PostReset.Call();
    EXPECT_EQ(zone.root->GetTransform().GetPosition(), Velomire::GenerationManager::GetFinishPosition());
    // Tile 2 has a local x of 1.5 + 2 × 2.5 = 6.5, which must be kept relative to the moved root.
    EXPECT_NEAR(Tile(2).GetTransform().GetPosition().x, Velomire::GenerationManager::GetFinishPosition().x + 6.5f,
                1e-4f)
        << "the tiles move with it";

    EXPECT_FALSE(zone.particles->IsEmitting());
    Events::PlayerReachedFinish.Call();
    EXPECT_TRUE(zone.particles->IsEmitting());
    Events::Reset.Call();
    EXPECT_FALSE(zone.particles->IsEmitting());
}

TEST_F(FinishTest, BadValuesAreReportedFieldByFieldAndBuildNothing) {
    FinishBuilder::Values values;
    // One zero axis is enough to refuse the whole size, though the other two are valid. The second
    // bad field shows that validation goes on after the first problem.
    values.tileSize = {0.0f, 0.5f, 2.0f};
    values.labelFontSize = -3.0f;
    Platform::ContentProblems problems;
    Platform::ContentReadContext context{"finish.json", problems};
    EXPECT_FALSE(FinishBuilder::Validate(values, context));
    EXPECT_EQ(problems.lines, (std::vector<std::string>{
                                  "finish.json: tileSize: is (0, 0.5, 2) (expected world units above 0 on every axis)",
                                  "finish.json: labelFontSize: is -3 (expected canvas units above 0)"}));
    // Build runs the validation itself. The scene's error log then holds exactly these two
    // problems, which also shows that the zone from SetUp logged none.
    FinishBuilder::Zone none = FinishBuilder::Build(scene, values);
    EXPECT_EQ(none.root, nullptr);
    EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace
