#pragma once

#include "platform/engine/Component.h"

#include <memory>

namespace Velomire {

/// Measures how far both wheels have come along the current level, as fractions of its length,
/// decides which crossed the end first and announces each crossing. The only place the race's
/// winner is decided. One per game scene; all data is class-level.
class ProgressManager : public Platform::Component {
public:
    /// One state of the tracker; the owner holds one instance of each, created once.
    class ProgressManagerState {
    public:
        explicit ProgressManagerState(ProgressManager& owner) : host(owner) {}
        virtual ~ProgressManagerState() = default;
        virtual void OnEnter() {}
        virtual void OnExit() {}
        /// Once per frame while current.
        virtual void OnUpdate() {}

    protected:
        ProgressManager& host;
    };

    /// Before the first race and after a reset: nothing is watched.
    class ProgressManagerStateIdle : public ProgressManagerState {
    public:
        using ProgressManagerState::ProgressManagerState;
    };

    /// The race is on: both wheels are watched, the player first.
    class ProgressManagerStateUpdate : public ProgressManagerState {
    public:
        using ProgressManagerState::ProgressManagerState;
        /// Captures the level length.
        void OnEnter() override;
        void OnUpdate() override;

        /// The level length captured on entry, metres.
        float levelEndPos = 0.0f;

    private:
        void CheckPlayer();
        void CheckOpponent();
    };

    /// The player crossed first; both values freeze.
    class ProgressManagerStatePlayerFirst : public ProgressManagerState {
    public:
        using ProgressManagerState::ProgressManagerState;
    };

    /// The opponent crossed first; the player is still watched until it crosses too.
    class ProgressManagerStateOpponentFirst : public ProgressManagerState {
    public:
        using ProgressManagerState::ProgressManagerState;
        void OnUpdate() override;
    };

    /// True exactly while the player-first state is current.
    static bool IsPlayerFirst();
    /// Player x over the level length, at most 1 (negative behind the start). 0 after a reset.
    static float GetPlayerProgress() { return playerProgress; }
    /// Opponent x over the level length, at most 1. 0 after a reset.
    static float GetOpponentProgress() { return opponentProgress; }

    /// No state, no state objects, both values 0, as at launch.
    static void ResetForTests();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void ChangeState(ProgressManagerState* state);
    void OnReset();
    void OnGameStarted();

    static float playerProgress;
    static float opponentProgress;
    static ProgressManagerState* currentState;
    static std::unique_ptr<ProgressManagerStateIdle> stateIdle;
    static std::unique_ptr<ProgressManagerStateUpdate> stateUpdate;
    static std::unique_ptr<ProgressManagerStatePlayerFirst> statePlayerFirst;
    static std::unique_ptr<ProgressManagerStateOpponentFirst> stateOpponentFirst;
};

}  // namespace Velomire
