/*
 * Checks the static event registry from two sides: which events it lists and in what order, and
 * how subscriptions are dropped. The events are shared by the whole program, so a callback left
 * behind by one test would still be there for the next.
 */
#include "framework/events/Events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Quarnix::Callback;
using Quarnix::Events;

TEST(Events, TheRegistryHoldsThe32EventsInOrderEachNamedAfterItsField) {
    // The comparison is exact, so adding, renaming or moving an event means changing this list
    // too.
    const std::vector<std::string> expected = {
        "ApplicationPaused",
        "ApplicationResumed",
        "SceneLoaded",
        "CoinPickUp",
        "CoinsCountChanged",
        "MultiplyCoinsCountOnLevel",
        "ResetAvailable",
        "RequestSplash",
        "RequestReset",
        "RequestResetBySplash",
        "RequestLevelIncrease",
        "PreReset",
        "Reset",
        "PostReset",
        "RequestGameStart",
        "RequestGameSuccess",
        "RequestGameLose",
        "GameStarted",
        "GameSucceed",
        "GamePostSucceed",
        "GameLosed",
        "GamePostLosed",
        "CountdownStarted",
        "PointerDown",
        "PointerUp",
        "PointerStay",
        "OpponentReachedFinish",
        "PlayerReachedFinish",
        "ScoreCountChanged",
        "RequestRigidVibration",
        "RequestContiniousRigidVibration",
        "RequestSuccessVibro",
    };
    std::vector<std::string> names;
    for (const Quarnix::IEvent* event : Events::GetAll()) names.push_back(event->name);
    EXPECT_EQ(names, expected);
    // Names alone could match on copies. Comparing addresses proves that the entry at index 17,
    // counted from zero, is the static GameStarted object itself.
    EXPECT_EQ(&Events::GameStarted, Events::GetAll()[17]);
}

struct Counter {
    int raises = 0;
    void OnRaised() { ++raises; }
    void OnCoin(Quarnix::Core::Base*) { ++raises; }
};

TEST(Events, ClearingForTestsEmptiesEveryList) {
    Counter counter;
    // The callbacks hold the address of a local counter, so they have to be gone before this test
    // returns.
    Events::ApplicationPaused += Callback<>::Bind<&Counter::OnRaised>(&counter);
    Events::CoinPickUp += Callback<Quarnix::Core::Base*>::Bind<&Counter::OnCoin>(&counter);
    Events::RequestSuccessVibro += Callback<>::Bind<&Counter::OnRaised>(&counter);

    Events::ClearAllForTests();
    for (const Quarnix::IEvent* event : Events::GetAll()) EXPECT_EQ(event->GetSubscriberCount(), 0) << event->name;
    Events::ApplicationPaused.Call();
    // Null is fine here because OnCoin ignores its argument.
    Events::CoinPickUp.Call(nullptr);
    Events::RequestSuccessVibro.Call();
    EXPECT_EQ(counter.raises, 0);
}

}  // namespace
