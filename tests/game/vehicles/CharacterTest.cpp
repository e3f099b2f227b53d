/*
 * Checks the wheel character's states from the start line to the coin award, with real physics
 * bodies, joints and finish tiles. Reset holds the wheel still in the start state, GameStarted
 * hands the motor to ground contact, and the tile-collect state waits until the wheel is slow
 * enough, then awards a tile and requests the win or loss. CharacterTest covers the first two
 * phases; SettlementTest adds a finish zone and race progress for the last. Coins accumulate
 * across cases within a test, so looped cases compare differences.
 */
#include "game/economy/CoinsManager.h"
#include "game/race/ProgressManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/Finish.h"
#include "game/vehicles/FinishBuilder.h"
#include "game/vehicles/FinishCoinCollectTile.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/physics/RigidBody2D.h"
#include "platform/physics/WheelJoint2D.h"
#include "platform/render/Renderer.h"

#include "VehicleTestScene.h"

#include <cmath>

namespace {

using Quarnix::Events;
using VehicleTest::EventCounter;
using VehicleTest::kRoadTop;
using Velomire::Character;
using Velomire::FinishBuilder;
using Velomire::FinishCoinCollectTile;
using Velomire::PlayerManager;
using Velomire::WheelRigBuilder;

// The wheel does not exist until AddPlayer runs, and the accessors dereference its rig, so a test
// must call AddPlayer before using them.
class CharacterTest : public VehicleTest::VehicleScene {
protected:
    /// The player's wheel with its driver; Reset puts it on the road at (0, 0, 0).
    void AddPlayer() {
        player = AddWheel(WheelRigBuilder::Role::Player);
        AddConfigured<PlayerManager>("PlayerManager", [this](PlayerManager& m) { m.player = player.character; });
    }

    Character& Player() const { return *player.character; }
    Platform::WheelJoint2D& Joint() const { return *player.joint; }
    Platform::RigidBody2D& Body() const { return *player.body; }

    WheelRigBuilder::Rig player;
};

TEST_F(CharacterTest, TheStartStateHoldsTheWheelAndSwitchesTheMotorOffOnlyOnEntry) {
    AddRoad(-50.0f, 50.0f);
    AddPlayer();
    // Motor, velocity and speed multiplier are all moved away from their start values, so the
    // checks after Reset cannot pass by default.
    Joint().SetUseMotor(true);
    Body().SetLinearVelocity({6.0f, 2.0f});
    Player().SetSpeedMultiplier(0.4f);

    Events::Reset.Call();
    EXPECT_EQ(Player().GetCurrentState(), &Player().GetStateStart());
    EXPECT_FALSE(Joint().IsUsingMotor());
    EXPECT_EQ(Body().GetLinearVelocity(), Platform::Vector2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(Player().GetSpeedMutliplier(), 1.0f);
    EXPECT_FLOAT_EQ(Player().GetWheelScaler()->GetScale(), 1.0f);
    EXPECT_EQ(Player().GetTransform().GetPosition(), Platform::Vector3(0.0f, 0.0f, 0.0f));

    for (int i = 0; i < 50; ++i) {
        // Pushes the wheel anew before each step. If even a few of these pushes at 8 units per
        // second took effect, the wheel would drift well past the 0.001 tolerance below.
        Body().SetLinearVelocity({8.0f, 0.0f});
        Body().SetAngularVelocity(-500.0f);
        Step();
    }
    EXPECT_NEAR(Body().GetPosition().x, 0.0f, 1e-3f) << "every step's zeroing holds the wheel in place";
    EXPECT_NEAR(Body().GetPosition().y, 0.0f, 0.02f);

    // A second reset finds the start state current: the motor is not switched off again.
    Joint().SetUseMotor(true);
    Events::Reset.Call();
    EXPECT_TRUE(Joint().IsUsingMotor());
    Step();
    EXPECT_TRUE(Joint().IsUsingMotor()) << "the start state leaves the flag alone after its entry";
    EXPECT_EQ(Player().GetCurrentState(), &Player().GetStateStart());
}

TEST_F(CharacterTest, TheGameStateRunsTheMotorExactlyWhileTouchingAndOverwritesAnyOtherFlag) {
    // The road runs far ahead so that the wheel still has ground under it after rolling for the
    // steps below.
    AddRoad(-50.0f, 500.0f);
    AddPlayer();
    Events::Reset.Call();
    Step(3);
    Events::GameStarted.Call();
    Step();
    ASSERT_EQ(Player().GetCurrentState(), &Player().GetStateGame());
    EXPECT_TRUE(Joint().IsUsingMotor()) << "on the road the motor runs";

    // Flips the flag against what contact demands. The game state writes it at every step, so an
    // outside change lasts only until the next one.
    Player().SetUseMotor(false);
    EXPECT_FALSE(Joint().IsUsingMotor()) << "a use-motor trigger switches it at once";
    Step();
    EXPECT_TRUE(Joint().IsUsingMotor()) << "and the next step takes it back";
    Step(30);
    EXPECT_GT(Body().GetLinearVelocity().x, 1.0f) << "a positive motor rolls the wheel forward";

    // Keeps x and lifts the wheel far above the road, so that it stays in the air for the
    // remaining steps.
    Place(player, {Body().GetPosition().x, 20.0f, 0.0f});
    Step(2);
    EXPECT_FALSE(Joint().IsUsingMotor()) << "a flying wheel never spins its motor";
    // The reverse of the check on the road: a motor switched on in flight is switched off by the
    // next step.
    Player().SetUseMotor(true);
    Step();
    EXPECT_FALSE(Joint().IsUsingMotor());
}

/// A player wheel standing on finish tile 3, the settlement armed by a real race: the progress
/// tracker sees the player past the end (the level length is 0 without a track) and the player's
/// driver puts the wheel into its tile-collect state.
class SettlementTest : public CharacterTest {
protected:
    void SetUp() override {
        zone = FinishBuilder::Build(scene, FinishValues());
        AddPlayer();
        AddConfigured<Velomire::ProgressManager>("Progress", [](Velomire::ProgressManager&) {});
    }

    static FinishBuilder::Values FinishValues() {
        FinishBuilder::Values values;
        values.position = {0.0f, kRoadTop, 0.0f};
        return values;
    }

    FinishCoinCollectTile& Tile(int k) const { return *zone.finish->GetTiles().at(static_cast<std::size_t>(k)); }
    // Tiles are 2.5 units wide and start at x = 0, so tile 3 spans 7.5 to 10 and its middle is
    // 8.75.
    float TileMiddle(int k) const { return 2.5f * static_cast<float>(k) + 1.25f; }

    FinishBuilder::Zone zone;
};

TEST_F(SettlementTest, BelowTheSettleSpeedStrictlyTheTileIsAwardedOnceAndTheResultRequestedInTheSameStep) {
    EventCounter success(Events::RequestGameSuccess);
    EventCounter lose(Events::RequestGameLose);
    Events::Reset.Call();
    // The wheel is put on its tile before the start, so the steps that follow record the tile and
    // the race begins with the player already past the end.
    Place(player, {TileMiddle(3), kRoadTop + 1.0f, 0.0f});
    Step(3);
    ASSERT_EQ(Player().GetFinishCoinCollectTile(), &Tile(3));
    Events::GameStarted.Call();
    Step();
    ASSERT_TRUE(Velomire::ProgressManager::IsPlayerFirst());
    ASSERT_EQ(Player().GetCurrentState(), &Player().GetStateFinishCoinTileCollect());

    for (int i = 0; i < 20; ++i) {
        // Written again before each step, since contact and gravity would otherwise change the
        // speed and the limit would not be tested at exactly 0.2.
        Body().SetLinearVelocity({0.2f, 0.0f});
        Step();
    }
    EXPECT_EQ(Player().GetCurrentState(), &Player().GetStateFinishCoinTileCollect()) << "exactly 0.2 does not settle";
    EXPECT_EQ(Velomire::CoinsManager::GetCoinsCount(), 0);

    // Just under the limit, and a single step must then do everything: change state, add the coins
    // and request the result.
    Body().SetLinearVelocity({0.0f, 0.199f});
    Step();
    EXPECT_EQ(Player().GetCurrentState(), &Player().GetStateFinish());
    EXPECT_EQ(Velomire::CoinsManager::GetCoinsCount(), Tile(3).GetCoinsCount());
    EXPECT_EQ(success.count, 1);
    EXPECT_TRUE(Tile(3).IsAnySequenceRunning()) << "the awarded tile flashes";

    // Twenty more steps at rest, well below the limit, would repeat the award and the request if
    // the finish state still settled.
    for (int i = 0; i < 20; ++i) {
        Body().SetLinearVelocity({0.0f, 0.0f});
        Step();
    }
    EXPECT_EQ(Velomire::CoinsManager::GetCoinsCount(), Tile(3).GetCoinsCount()) << "awarded once";
    EXPECT_EQ(success.count, 1);
    EXPECT_EQ(lose.count, 0);
}

TEST_F(SettlementTest, ARaceEndsWithTheWheelBrakedOnTheTileUnderItAndTheResultOfWhoCrossedFirst) {
    AddRoad(-40.0f, 0.0f);
    WheelRigBuilder::Rig opponent = AddWheel(WheelRigBuilder::Role::Opponent);
    AddConfigured<Velomire::OpponentManager>("Opponent", [&](Velomire::OpponentManager& m) {
        // All three settings hold the same values, so the opponent drives alike whichever of them
        // applies.
        m.opponent = opponent.character;
        m.speedLerp = 1.0f;
        m.settingsBehindPlayer = {5.0f, 1.0f};
        m.settingsAfterPlayer = {5.0f, 1.0f};
        m.settingsNearFinish = {5.0f, 1.0f};
    });

    struct Case {
        bool opponentAhead;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.opponentAhead ? "the opponent crossed first" : "the player crossed first");
        EventCounter success(Events::RequestGameSuccess);
        EventCounter lose(Events::RequestGameLose);
        // The second case starts with the coins won in the first, so only the difference belongs
        // to this race.
        const int coinsBefore = Velomire::CoinsManager::GetCoinsCount();
        Events::PreReset.Call();
        Events::Reset.Call();
        Place(player, {-25.0f, kRoadTop + 1.0f, 0.0f});
        // The level length is 0, so an opponent at 60 is past the end before the start and counts
        // as first. At -38 it begins 13 units behind the player and should lose.
        Place(opponent, {c.opponentAhead ? 60.0f : -38.0f, kRoadTop + 0.35f, 1.0f});
        Step(5);
        Events::GameStarted.Call();

        // Waits for at most 900 frames. The checks below read the settled wheel and its tile, so
        // the test stops here if the wheel never settles.
        ASSERT_TRUE(runner.RunUntil([&] { return Player().GetCurrentState() == &Player().GetStateFinish(); }, 900))
            << "the wheel never came to rest on the tiles; it is at x " << Body().GetPosition().x;
        EXPECT_EQ(success.count, c.opponentAhead ? 0 : 1);
        EXPECT_EQ(lose.count, c.opponentAhead ? 1 : 0);

        FinishCoinCollectTile* tile = Player().GetFinishCoinCollectTile();
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(Player().IsFinishCoinCollectTileEnteredInAttempt());
        Platform::Bounds bounds = tile->renderer->GetBounds();
        const float x = Body().GetPosition().x;
        EXPECT_GT(x, bounds.GetMin().x - 0.3f) << "the tile awarded is the one the wheel rests on";
        EXPECT_LT(x, bounds.GetMax().x + 0.3f);
        // The award must equal the value of the recorded tile, which the bounds above have just
        // tied to the place where the wheel stopped.
        EXPECT_EQ(Velomire::CoinsManager::GetCoinsCount() - coinsBefore, tile->GetCoinsCount());
        EXPECT_FLOAT_EQ(Player().GetSpeedMutliplier(), 0.0f) << "the tiles braked the wheel with its motor";
        EXPECT_GT(tile->GetCoinsCount(), 600) << "at speed the wheel rolls past the first tile";
    }
}

TEST_F(SettlementTest, WithoutATileEnteredThisAttemptTheTileUnderTheWheelOrTheNearestCounts) {
    AddRoad(-20.0f, 0.0f);
    // An earlier attempt recorded tile 5; the character keeps it across resets.
    Player().SetFinishCoinCollectTile(&Tile(5));
    struct Case {
        const char* what;
        Platform::Vector3 restAt;
        int expectedTile;
    };
    // At x = -3 no tile lies below, so the nearest one, tile 0, counts. At x = 8.75 the wheel
    // hangs 6 units above tile 3 without touching it, and the tile below counts.
    const Case cases[] = {
        {"stopped short of the tiles", {-3.0f, kRoadTop + 1.0f, 0.0f}, 0},
        {"at rest in the air over tile 3", {TileMiddle(3), kRoadTop + 6.0f, 0.0f}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int coinsBefore = Velomire::CoinsManager::GetCoinsCount();
        Events::PreReset.Call();
        Events::Reset.Call();
        EXPECT_EQ(Player().GetFinishCoinCollectTile(), &Tile(5)) << "a reset leaves the recorded tile";
        // The recorded tile outlives the reset, but this flag does not. It is what separates a
        // tile entered in this attempt from a leftover one.
        EXPECT_FALSE(Player().IsFinishCoinCollectTileEnteredInAttempt());
        Place(player, c.restAt);
        // Enters the collect state directly, without a race. The wheel has hardly any speed, so
        // one step is enough to settle it.
        Player().ChangeToFinishCoinTileCollectState();
        Step();

        EXPECT_EQ(Player().GetCurrentState(), &Player().GetStateFinish());
        EXPECT_EQ(Velomire::CoinsManager::GetCoinsCount() - coinsBefore, Tile(c.expectedTile).GetCoinsCount());
        EXPECT_TRUE(Tile(c.expectedTile).IsAnySequenceRunning());
        EXPECT_FALSE(Tile(5).IsAnySequenceRunning()) << "the earlier attempt's tile is not this one's prize";
    }
}

}  // namespace
