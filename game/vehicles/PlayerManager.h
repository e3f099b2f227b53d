#pragma once

#include "platform/engine/Component.h"

namespace Velomire {

class Character;

/// Owns the player's wheel: publishes it, applies the vertical input axis to its scale every
/// physics step, moves it through its states on the game flow's events and asks for a haptic
/// pulse after a long jump.
class PlayerManager : public Platform::Component {
public:
    /// Flights longer than this, seconds (strictly), end in a haptic pulse.
    static constexpr float LongFlightTime = 0.24f;

    /// The player's wheel; set before the component is created.
    Character* player = nullptr;

    /// The published player wheel; nullptr before the first PlayerManager is created.
    static Character* GetPlayer() { return s_player; }
    /// Forgets the published player.
    static void ResetForTests();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;

private:
    void OnTouchedGround(float time);
    void OnReset();
    void OnGameStarted();
    void OnPlayerReachedFinish();

    static inline Character* s_player = nullptr;
};

}  // namespace Velomire
