#pragma once

#include "framework/events/Event.h"
#include "framework/events/IEvent.h"

#include <span>

namespace Quarnix::Core {
class Base;
}

namespace Quarnix {

/// The game's 32 named events, in registry order. Each is one class-level object named after its
/// field; all are created together before main runs and live until the process ends (so no
/// static initialiser elsewhere may touch them). Requests begin with "Request", announcements are
/// in the past tense.
class Events {
public:
    Events() = delete;

    /// The application lost focus or was paused.
    static Event<> ApplicationPaused;
    /// The application regained focus or resumed.
    static Event<> ApplicationResumed;
    /// The scene has loaded and start-up has run.
    static Event<> SceneLoaded;
    /// A character touched this coin (the game's coin component, seen through its framework base).
    static Event<Core::Base*> CoinPickUp;
    /// The coin count changed.
    static Event<> CoinsCountChanged;
    /// Multiply the coins collected on this level by the payload. Nothing in the game raises it.
    static Event<int> MultiplyCoinsCountOnLevel;
    /// A result screen's next button was pressed.
    static Event<> ResetAvailable;
    /// Bring the splash curtain in.
    static Event<> RequestSplash;
    /// Start a new level attempt.
    static Event<> RequestReset;
    /// The splash curtain covers the screen: reset behind it now.
    static Event<> RequestResetBySplash;
    /// Advance the level number (only after a success).
    static Event<> RequestLevelIncrease;
    /// First reset phase: the track is built.
    static Event<> PreReset;
    /// Second reset phase: wheels, camera, progress and scheme back to their start.
    static Event<> Reset;
    /// Third reset phase: the finish zone and the camera follow settle on the new track.
    static Event<> PostReset;
    /// The countdown showed "Go!".
    static Event<> RequestGameStart;
    /// The player came to rest on a coin tile after finishing first.
    static Event<> RequestGameSuccess;
    /// The player came to rest on a coin tile without finishing first.
    static Event<> RequestGameLose;
    /// The race has started.
    static Event<> GameStarted;
    /// The player won.
    static Event<> GameSucceed;
    /// Right after GameSucceed: the success screen shows.
    static Event<> GamePostSucceed;
    /// The player lost.
    static Event<> GameLosed;
    /// Right after GameLosed: the lose screen shows.
    static Event<> GamePostLosed;
    /// The first press of a level started the countdown.
    static Event<> CountdownStarted;
    /// A press on the touchpad began.
    static Event<> PointerDown;
    /// A press on the touchpad ended.
    static Event<> PointerUp;
    /// Every frame while the touchpad is pressed.
    static Event<> PointerStay;
    /// The opponent crossed the end of the track.
    static Event<> OpponentReachedFinish;
    /// The player crossed the end of the track.
    static Event<> PlayerReachedFinish;
    /// The score changed.
    static Event<> ScoreCountChanged;
    /// Play a rigid haptic pulse (the settings button, the haptics switch).
    static Event<> RequestRigidVibration;
    /// Play a rigid haptic pulse for a coin pick-up, a countdown step or a long landing.
    static Event<> RequestContiniousRigidVibration;
    /// Play the success pulse. Nothing in the game raises it.
    static Event<> RequestSuccessVibro;

    /// Every event above, in registry order.
    static std::span<IEvent* const> GetAll();
    /// Empties every event's list. Only tests call it, so each starts from a clean bus.
    static void ClearAllForTests();
};

}  // namespace Quarnix
