#pragma once

#include "platform/engine/Component.h"

#include <cstdint>

namespace Quarnix::Core {
class Base;
}

namespace Velomire {

/// The player's coin balance, kept only in the settings store so it survives restarts, and the
/// coins gained in the current level attempt. One per game scene; everything is class-level.
class CoinsManager : public Platform::Component {
public:
    /// Settings-store key of the balance.
    static constexpr const char* CoinsKey = "coins";

    /// The stored balance; 0 when nothing is stored. Read from the store every time.
    static int GetCoinsCount();
    /// The balance is at least `count`.
    static bool IsCoinsEnough(int count);
    /// Net coins gained since the last race start.
    static int GetCoinsCountOnLevel();
    /// The last multiplier received through MultiplyCoinsCountOnLevel; 0 at launch.
    static int GetCoinsMultiplierOnLevel();
    /// Adds `count` coins (a finish tile's 600 to 1600) to the balance and to the attempt.
    static void IncreaseCoins(int count);
    /// Removes `count` coins; nothing is clamped, callers that spend test IsCoinsEnough first.
    static void DecreaseCoins(int count);

    /// The attempt count and the multiplier back to 0, as at launch.
    static void ResetForTests();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // Wider than an int, so a multiplied attempt's difference fits; sums stop at the int limits.
    static void IncreaseCoinsUtil(std::int64_t count);
    void OnGameStarted();
    void OnCoinPickUp(Quarnix::Core::Base* coin);
    void OnMultiplyCoinsCountOnLevel(int multiplier);

    static int coinsCountOnLevel;
    static int coinsMultiplierOnLevel;
};

}  // namespace Velomire
