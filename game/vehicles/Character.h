#pragma once

#include "framework/core/Base.h"
#include "framework/events/Event.h"

#include <memory>

namespace Platform {
class RigidBody2D;
class WheelJoint2D;
}  // namespace Platform

namespace Velomire {

class CharacterGroundDetector;
class CharacterWheelScaler;
class FinishCoinCollectTile;

/// One racing wheel, the player's or the opponent's: the same component with the same states,
/// driven by PlayerManager or OpponentManager. It ties together the wheel's body, joint, scaler
/// and ground detector on its own object, holds the wheel still before the race, runs the motor
/// only while touching the road during it, and for the player carries the race settlement.
class Character : public Quarnix::Core::Base {
public:
    /// A character state; the character holds one of each, made once.
    class CharacterState {
    public:
        explicit CharacterState(Character& host) : host(host) {}
        CharacterState(const CharacterState&) = delete;
        CharacterState& operator=(const CharacterState&) = delete;
        virtual ~CharacterState() = default;

        virtual void OnEnter() {}
        virtual void OnExit() {}
        virtual void OnUpdate() {}
        virtual void OnFixedUpdate() {}

    protected:
        Character& host;
    };

    /// Before the race: motor off once, velocities held at zero every step.
    class CharacterStateStart final : public CharacterState {
    public:
        using CharacterState::CharacterState;
        void OnEnter() override;
        void OnFixedUpdate() override;
    };

    /// The race: the motor runs exactly while the ground detector reports touching.
    class CharacterStateGame final : public CharacterState {
    public:
        using CharacterState::CharacterState;
        void OnFixedUpdate() override;
    };

    /// Past the finish (player only): the race settlement once the wheel is almost at rest.
    class CharacterStateFinishCoinTileCollect final : public CharacterState {
    public:
        using CharacterState::CharacterState;
        void OnFixedUpdate() override;
    };

    /// Done: motor flag and speed multiplier stay as they were.
    class CharacterStateFinish final : public CharacterState {
    public:
        using CharacterState::CharacterState;
    };

    /// Below this speed, world units per second (strictly), the settlement awards the tile.
    static constexpr float SettleSpeed = 0.2f;

    /// Raised on every landing with the time in the air, seconds. Subscribe here, never to the
    /// ground detector.
    Quarnix::Event<float> onTouchedGround{"onTouchedGround"};

    /// Relative scale change, result clamped to [0, 1] (the scaler's ChangeScale).
    void ChangeWheelScale(float value);
    /// Applies a scale unclamped (the scaler's SetScale).
    void SetWheelScale(float value);
    /// The scaler's speed multiplier. Usually 1.
    float GetSpeedMutliplier() const;
    /// Writes the scaler's speed multiplier; the motor follows at the next scale application.
    void SetSpeedMultiplier(float value);
    /// Switches the wheel joint's motor on or off at once.
    void SetUseMotor(bool value);
    /// Records the finish tile whose trigger area the wheel entered last.
    void SetFinishCoinCollectTile(FinishCoinCollectTile* coinCollect);
    /// Motor on with speed multiplier 0: the motor brakes the wheel on the tiles.
    void OnTouchedFinishCoinCollectTileCollider();
    /// Back to the start state (nothing runs when already there).
    void OnReset();
    /// To the game state: the race is on.
    void ChangeToGameState();
    /// To the finish state: done for this attempt.
    void ChangeToFinishState();
    /// To the tile-collect state: the player crossed the end and the settlement is armed.
    void ChangeToFinishCoinTileCollectState();

    /// The last finish tile entered, kept across resets; nullptr before the first entry.
    FinishCoinCollectTile* GetFinishCoinCollectTile() const { return finishCoinCollectTile; }
    /// True once the wheel entered a finish tile since the last OnReset.
    bool IsFinishCoinCollectTileEnteredInAttempt() const { return isTileEnteredInAttempt; }
    /// The state now; nullptr until the first state change.
    const CharacterState* GetCurrentState() const { return currentState; }
    /// The one start state (made at creation; compare with GetCurrentState).
    const CharacterStateStart& GetStateStart() const { return *stateStart; }
    /// The one game state.
    const CharacterStateGame& GetStateGame() const { return *stateGame; }
    /// The one finish state.
    const CharacterStateFinish& GetStateFinish() const { return *stateFinish; }
    /// The one tile-collect state.
    const CharacterStateFinishCoinTileCollect& GetStateFinishCoinTileCollect() const {
        return *stateFinishCoinTileCollect;
    }
    /// The wheel's body, joint, scaler and ground detector, found at creation (nullptr before).
    Platform::RigidBody2D* GetBody() const { return body; }
    /// The joint whose motor turns the wheel.
    Platform::WheelJoint2D* GetWheelJoint() const { return wheelJoint2D; }
    /// The wheel's scaler.
    CharacterWheelScaler* GetWheelScaler() const { return wheelScaler; }
    /// The wheel's ground detector.
    CharacterGroundDetector* GetGroundDetector() const { return groundDetector; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    void OnTouchedGround(float time);
    void ChangeState(CharacterState* state);
    /// Awards the tile, requests the result and finishes: the settlement's one step.
    void SettleRace();
    /// The tile the settlement counts: the one entered in this attempt, else the finish tile under
    /// the wheel (or the nearest), else whatever was recorded before.
    FinishCoinCollectTile* FindSettlementTile() const;

    FinishCoinCollectTile* finishCoinCollectTile = nullptr;
    Platform::RigidBody2D* body = nullptr;
    Platform::WheelJoint2D* wheelJoint2D = nullptr;
    CharacterWheelScaler* wheelScaler = nullptr;
    CharacterGroundDetector* groundDetector = nullptr;
    CharacterState* currentState = nullptr;
    std::unique_ptr<CharacterStateStart> stateStart;
    std::unique_ptr<CharacterStateGame> stateGame;
    std::unique_ptr<CharacterStateFinish> stateFinish;
    std::unique_ptr<CharacterStateFinishCoinTileCollect> stateFinishCoinTileCollect;
    /// The recorded tile survives resets, so the settlement needs to know whether it is this
    /// attempt's.
    bool isTileEnteredInAttempt = false;
};

}  // namespace Velomire
