/*
 * Defines the registry's event objects and a table that reaches them through their common base
 * IEvent. Each object is built from its own field name, which its log messages then carry. A new
 * event needs a declaration in the header, a definition here and an entry in the table.
 */
#include "framework/events/Events.h"

namespace Quarnix {

// Naming each event by stringising its field keeps name and field letter for letter the same.
#define QUARNIX_DEFINE_EVENT(field) decltype(Events::field) Events::field(#field)

QUARNIX_DEFINE_EVENT(ApplicationPaused);
QUARNIX_DEFINE_EVENT(ApplicationResumed);
QUARNIX_DEFINE_EVENT(SceneLoaded);
// The payload type comes from the header through decltype, so this line expands to
// `Event<Velomire::Coin*> Events::CoinPickUp("CoinPickUp")`. Changing a payload is therefore an
// edit to the declaration alone.
QUARNIX_DEFINE_EVENT(CoinPickUp);
QUARNIX_DEFINE_EVENT(CoinsCountChanged);
QUARNIX_DEFINE_EVENT(MultiplyCoinsCountOnLevel);
QUARNIX_DEFINE_EVENT(ResetAvailable);
QUARNIX_DEFINE_EVENT(RequestSplash);
QUARNIX_DEFINE_EVENT(RequestReset);
QUARNIX_DEFINE_EVENT(RequestResetBySplash);
QUARNIX_DEFINE_EVENT(RequestLevelIncrease);
QUARNIX_DEFINE_EVENT(PreReset);
QUARNIX_DEFINE_EVENT(Reset);
QUARNIX_DEFINE_EVENT(PostReset);
QUARNIX_DEFINE_EVENT(RequestGameStart);
QUARNIX_DEFINE_EVENT(RequestGameSuccess);
QUARNIX_DEFINE_EVENT(RequestGameLose);
QUARNIX_DEFINE_EVENT(GameStarted);
QUARNIX_DEFINE_EVENT(GameSucceed);
QUARNIX_DEFINE_EVENT(GamePostSucceed);
QUARNIX_DEFINE_EVENT(GameLosed);
QUARNIX_DEFINE_EVENT(GamePostLosed);
QUARNIX_DEFINE_EVENT(CountdownStarted);
QUARNIX_DEFINE_EVENT(PointerDown);
QUARNIX_DEFINE_EVENT(PointerUp);
QUARNIX_DEFINE_EVENT(PointerStay);
QUARNIX_DEFINE_EVENT(OpponentReachedFinish);
QUARNIX_DEFINE_EVENT(PlayerReachedFinish);
QUARNIX_DEFINE_EVENT(ScoreCountChanged);
QUARNIX_DEFINE_EVENT(RequestRigidVibration);
QUARNIX_DEFINE_EVENT(RequestContiniousRigidVibration);
QUARNIX_DEFINE_EVENT(RequestSuccessVibro);

#undef QUARNIX_DEFINE_EVENT

std::span<IEvent* const> Events::GetAll() {
    // The array is static because the returned span only views it and must stay valid after the
    // call. An event missing here would still raise normally, but ClearAllForTests would leave its
    // listeners in place.
    static IEvent* const all[] = {
        &ApplicationPaused,
        &ApplicationResumed,
        &SceneLoaded,
        &CoinPickUp,
        &CoinsCountChanged,
        &MultiplyCoinsCountOnLevel,
        &ResetAvailable,
        &RequestSplash,
        &RequestReset,
        &RequestResetBySplash,
        &RequestLevelIncrease,
        &PreReset,
        &Reset,
        &PostReset,
        &RequestGameStart,
        &RequestGameSuccess,
        &RequestGameLose,
        &GameStarted,
        &GameSucceed,
        &GamePostSucceed,
        &GameLosed,
        &GamePostLosed,
        &CountdownStarted,
        &PointerDown,
        &PointerUp,
        &PointerStay,
        &OpponentReachedFinish,
        &PlayerReachedFinish,
        &ScoreCountChanged,
        &RequestRigidVibration,
        &RequestContiniousRigidVibration,
        &RequestSuccessVibro,
    };
    return all;
}

void Events::ClearAllForTests() {
    // The virtual call lets one loop empty events whose payload types differ.
    for (IEvent* event : GetAll()) event->ClearForTests();
}

}  // namespace Quarnix
