#pragma once

#include "framework/core/Base.h"

#include <memory>

namespace Velomire {

class Character;

/// Drives the computer opponent through its speed multiplier and wheel scale only. Every physics
/// step a five-state machine looks at where the opponent is relative to the player and to the end
/// of the track and eases the multiplier towards that mode's target; the scale follows the
/// multiplier inversely (the fastest target gives the smallest wheel).
class OpponentManager : public Quarnix::Core::Base {
public:
    /// One chase mode's numbers.
    struct ChaseSettings {
        /// World x units: near-finish, how far before the track's end the mode begins; behind and
        /// ahead, how far the opponent must lead (trail) the player before the mode switches.
        float distanceToChangeState = 0.0f;
        /// The mode's target speed multiplier. Usually 0.8 to 1.4.
        float speedMutliplier = 0.0f;
    };

    /// A driver state; the manager holds one of each, made once.
    class OpponentManagerState {
    public:
        explicit OpponentManagerState(OpponentManager& host) : host(host) {}
        OpponentManagerState(const OpponentManagerState&) = delete;
        OpponentManagerState& operator=(const OpponentManagerState&) = delete;
        virtual ~OpponentManagerState() = default;

        virtual void OnEnter() {}
        virtual void OnExit() {}
        virtual void OnFixedUpdate() {}

    protected:
        OpponentManager& host;
    };

    /// Before the race: the multiplier eases towards 0.5.
    class OpponentManagerStateIdle final : public OpponentManagerState {
    public:
        using OpponentManagerState::OpponentManagerState;
        void OnFixedUpdate() override;
    };

    /// Not clearly ahead of the player yet.
    class OpponentManagerStateBehindPlayer final : public OpponentManagerState {
    public:
        using OpponentManagerState::OpponentManagerState;
        void OnFixedUpdate() override;
        /// Opponent x beyond player x + the behind-player distance (strictly).
        bool IsNeedToChangeState() const;
    };

    /// Clearly ahead of the player.
    class OpponentManagerStateAfterPlayer final : public OpponentManagerState {
    public:
        using OpponentManagerState::OpponentManagerState;
        void OnFixedUpdate() override;
        /// Opponent x below player x − the ahead-of-player distance (strictly).
        bool IsNeedToChangeState() const;
    };

    /// The last stretch: the near-finish target until an event changes the mode.
    class OpponentManagerStateNearFinish final : public OpponentManagerState {
    public:
        using OpponentManagerState::OpponentManagerState;
        void OnFixedUpdate() override;
    };

    /// Past the end: the wheel brakes to rest as the player's does on the tiles (motor on, speed
    /// multiplier 0, its scale kept within [0, 1]), so it stays on the tiles or at the prize. The
    /// multiplier it crossed with is given back when the mode ends, so the next attempt starts
    /// from it as it always has.
    class OpponentManagerStateFinish final : public OpponentManagerState {
    public:
        using OpponentManagerState::OpponentManagerState;
        void OnEnter() override;
        void OnExit() override;
        void OnFixedUpdate() override;

    private:
        float multiplierAtFinish = 0.0f;
    };

    /// The idle mode's target multiplier; not part of the mapping range.
    static constexpr float IdleSpeedMutliplier = 0.5f;

    /// The opponent's wheel; set before the component is created.
    Character* opponent = nullptr;
    /// Approach rate of the multiplier per second; rate × step of 1 or more jumps to the target.
    float speedLerp = 0.0f;
    /// The last stretch before the end of the track.
    ChaseSettings settingsNearFinish;
    /// While the opponent has not got clearly ahead of the player.
    ChaseSettings settingsBehindPlayer;
    /// Once it has.
    ChaseSettings settingsAfterPlayer;

    /// The published opponent; nullptr before the first OpponentManager is created.
    static Character* GetOpponent() { return s_opponent; }
    /// Maps x linearly from [a, b] to [c, d], unclamped. An empty range (a == b) has no slope; it
    /// maps every x to the middle of [c, d].
    static float Remap(float x, float a, float b, float c, float d);
    /// Forgets the published opponent.
    static void ResetForTests();

    /// The state now; nullptr before the first reset.
    const OpponentManagerState* GetCurrentState() const { return currentState; }
    /// The one idle state (made at creation; compare with GetCurrentState).
    const OpponentManagerStateIdle& GetStateIdle() const { return *stateIdle; }
    /// The one behind-the-player state.
    const OpponentManagerStateBehindPlayer& GetStateBehindPlayer() const { return *stateBehindPlayer; }
    /// The one ahead-of-the-player state.
    const OpponentManagerStateAfterPlayer& GetStateAfterPlayer() const { return *stateAfterPlayer; }
    /// The one near-finish state.
    const OpponentManagerStateNearFinish& GetStateNearFinish() const { return *stateNearFinish; }
    /// The one finish state.
    const OpponentManagerStateFinish& GetStateFinish() const { return *stateFinish; }
    /// Lowest target multiplier of the three chase modes, taken at creation.
    float GetMinWheelScale() const { return minWheelScale; }
    /// Highest target multiplier of the three chase modes, taken at creation.
    float GetMaxWheelScale() const { return maxWheelScale; }
    /// The multiplier the opponent starts every race with: the middle of the chase range.
    float GetStartSpeedMutliplier() const { return (minWheelScale + maxWheelScale) * 0.5f; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;

private:
    void ChangeState(OpponentManagerState* state);
    void LerpSpeedMultiplier(float desiredValue);
    bool IsNearFinish() const;
    float GetOpponentX() const;
    float GetPlayerX() const;
    void OnReset();
    void OnGameStarted();
    void OnOpponentReachedFinish();
    /// The opponent is past the end of the track: finish state for the wheel, finish mode here.
    void Finish();

    OpponentManagerState* currentState = nullptr;
    std::unique_ptr<OpponentManagerStateIdle> stateIdle;
    std::unique_ptr<OpponentManagerStateBehindPlayer> stateBehindPlayer;
    std::unique_ptr<OpponentManagerStateAfterPlayer> stateAfterPlayer;
    std::unique_ptr<OpponentManagerStateNearFinish> stateNearFinish;
    std::unique_ptr<OpponentManagerStateFinish> stateFinish;
    /// Holds multipliers despite the name: the input range of the multiplier-to-scale map.
    float minWheelScale = 2147483648.0f;
    float maxWheelScale = -2147483648.0f;

    static inline Character* s_opponent = nullptr;
};

}  // namespace Velomire
