/*
 * Returns the game's class-level values to their launch state in one call, first through the
 * framework's reset and then class by class.
 */
#include "game/flow/ClassState.h"

#include "game/camera/MainCamera.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/ScoreManager.h"
#include "game/flow/GameManager.h"
#include "game/levels/GenerationManager.h"
#include "game/race/ProgressManager.h"
#include "game/services/SoundManager.h"
#include "game/vehicles/InputManager.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/core/ClassState.h"

namespace Velomire {

void ResetClassState() {
    // The framework first: its event bus must be quiet before the game's values are put back.
    Quarnix::ResetClassState();
    // Writes the phase flags directly and raises no event, so no level advance or splash follows.
    GameManager::ResetForTests();
    GenerationManager::ResetForTests();
    ProgressManager::ResetForTests();
    // The stored balance stays: this clears only the attempt's count and multiplier.
    CoinsManager::ResetForTests();
    ScoreManager::ResetForTests();
    MainCamera::ResetForTests();
    InputManager::ResetForTests();
    PlayerManager::ResetForTests();
    OpponentManager::ResetForTests();
    SoundManager::ResetForTests();
}

}  // namespace Velomire
