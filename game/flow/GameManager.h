#pragma once

#include "platform/engine/Component.h"

namespace Velomire {

/// The referee of one level attempt. Other components only raise requests; this one checks its
/// flags, records the new phase and announces it, always in a fixed order. It also runs the
/// three-phase reset that rebuilds the level. One per game scene; the phase lives in class-level
/// flags that any code may read.
class GameManager : public Platform::Component {
public:
    /// The race is running or over (set when the countdown finishes).
    static bool IsGameStarted() { return isGameStarted; }
    /// The player has won the level.
    static bool IsGameSucceed() { return isGameSucceed; }
    /// The player has lost the level.
    static bool IsGameLosed() { return isGameLosed; }
    /// The first press after a reset has started the countdown.
    static bool IsCountdownStarted() { return isCountdownStarted; }
    /// A result screen has offered to continue and the offer has not been taken yet.
    static bool IsResetAvailable() { return isResetAvailable; }

    /// All five flags back to false, as at launch.
    static void ResetForTests();

protected:
    void OnCreate() override;
    /// A level won but not yet followed by a reset still advances the level number on close.
    void OnDestroy() override;

private:
    void OnResetAvailable();
    void OnReset();
    void OnRequestForceReset();
    void StartGame();
    void LoseGame();
    void SuccessGame();
    void OnPointerDown();
    void RequestLevelIncrease();

    static bool isResetAvailable;
    static bool isCountdownStarted;
    static bool isGameStarted;
    static bool isGameSucceed;
    static bool isGameLosed;
};

}  // namespace Velomire
