/*
 * Checks how earned and spent coins move two totals: the balance kept in the player settings and
 * the count for the current attempt. The fixture puts a live manager in the scene; the tests drive
 * it by raising static events or calling its static methods, then read both totals back. Events
 * and settings are static, so the tests that loop over cases reset the settings and raise
 * GameStarted before each one. The last test puts a database behind the settings to see the
 * balance return after a reopen.
 */
#include "game/economy/CoinsManager.h"

#include "framework/events/Events.h"

#include "platform/storage/Database.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/storage/SqliteSettingsStore.h"

#include "../levels/TrackTestScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Platform::PlayerSettings;
using Quarnix::Callback;
using Quarnix::Events;
using Velomire::CoinsManager;

class CoinsManagerTest : public TrackTesting::TrackTestScene {
protected:
    void SetUp() override {
        scene.CreateObject("Coins").AddComponent<CoinsManager>();
        // Counting notifications lets a test tell how often a change was announced, not merely
        // what the balance became.
        Events::CoinsCountChanged += Callback<>::Bind<&CoinsManagerTest::OnChanged>(this);
    }

    void OnChanged() { ++changes; }

    // The event carries a null argument because these tests need the count to grow but have no
    // coin object to pass. A count of zero or less raises nothing.
    static void PickUp(int times) {
        for (int i = 0; i < times; ++i) Events::CoinPickUp.Call(nullptr);
    }

    int changes = 0;
};

TEST_F(CoinsManagerTest, PickUpsAndSpendingMoveBothTheStoredBalanceAndTheAttempt) {
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 0);
    EXPECT_FALSE(PlayerSettings::HasKey(CoinsManager::CoinsKey));

    PickUp(3);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 3);
    // The fallback of -1 differs from the expected 3 and from an untouched 0, so a missing key
    // would show up as such.
    EXPECT_EQ(PlayerSettings::GetInt(CoinsManager::CoinsKey, -1), 3) << "written through at once";
    EXPECT_EQ(CoinsManager::GetCoinsCountOnLevel(), 3);
    EXPECT_EQ(changes, 3);

    CoinsManager::DecreaseCoins(2);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 1);
    EXPECT_EQ(CoinsManager::GetCoinsCountOnLevel(), 1);
    EXPECT_TRUE(CoinsManager::IsCoinsEnough(1));
    EXPECT_FALSE(CoinsManager::IsCoinsEnough(2));

    // From 1, spending 4 gives -3. A spend raises one notification whatever its size, so three
    // pick-ups and two spends make 5.
    CoinsManager::DecreaseCoins(4);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), -3) << "nothing clamps; spenders test IsCoinsEnough first";
    EXPECT_EQ(changes, 5);
}

TEST_F(CoinsManagerTest, TheBalanceAndTheAttemptStopAtTheIntLimitsInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char* name;
        int balance;
        int gained;
        int multiplier;
        int balanceAfter;
        int attemptAfter;
    };
    // In the first row three pick-ups would carry kMax - 1 past the top, so the balance stops at
    // kMax while the attempt still counts 3. In the last row the attempt of 5 times -kMax falls
    // below kMin; both totals stop there.
    const Case cases[] = {
        {"pick-ups past the top", kMax - 1, 3, 1, kMax, 3},
        {"a multiplier past the top", 10, 5, kMax, kMax, kMax},
        {"a multiplier past the bottom", kMin + 10, 5, -kMax, kMin, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerSettings::Reset();
        PlayerSettings::SetInt(CoinsManager::CoinsKey, c.balance);
        // Zeroes the attempt carried over from the previous case, which attemptAfter depends on.
        Events::GameStarted.Call();
        PickUp(c.gained);
        Events::MultiplyCoinsCountOnLevel.Call(c.multiplier);
        EXPECT_EQ(CoinsManager::GetCoinsCount(), c.balanceAfter);
        EXPECT_EQ(CoinsManager::GetCoinsCountOnLevel(), c.attemptAfter);
    }
}

TEST_F(CoinsManagerTest, MultiplyingTheAttemptAddsTheDifferenceToTheBalance) {
    struct Case {
        int multiplier;
        int balance;
        int attempt;
    };
    // 100 coins from earlier launches, 5 gained in this attempt.
    const Case cases[] = {{3, 115, 15}, {1, 105, 5}, {0, 100, 0}};
    for (const Case& c : cases) {
        PlayerSettings::Reset();
        PlayerSettings::SetInt(CoinsManager::CoinsKey, 100);
        Events::GameStarted.Call();
        PickUp(5);
        // Pick-ups raise the change event too, so the counter is cleared to leave just the
        // multiplication.
        changes = 0;
        // The balance stands at 105 here. Times 3 turns the attempt of 5 into 15, and the
        // difference of 10 gives 115; times 0 takes the 5 back and leaves 100.
        Events::MultiplyCoinsCountOnLevel.Call(c.multiplier);
        EXPECT_EQ(CoinsManager::GetCoinsCount(), c.balance) << "x" << c.multiplier;
        EXPECT_EQ(CoinsManager::GetCoinsCountOnLevel(), c.attempt) << "x" << c.multiplier;
        EXPECT_EQ(CoinsManager::GetCoinsMultiplierOnLevel(), c.multiplier);
        EXPECT_EQ(changes, 1) << "raised even when nothing changes";
    }
}

TEST_F(CoinsManagerTest, TheAttemptCountSurvivesTheResetAndIsZeroedWhenTheRaceStarts) {
    // Doubling an attempt of 0 adds no coins, but the factor is kept, which the last expectation
    // relies on.
    Events::MultiplyCoinsCountOnLevel.Call(2);
    Events::GameStarted.Call();
    CoinsManager::IncreaseCoins(650);
    PickUp(2);
    Events::PreReset.Call();
    Events::Reset.Call();
    EXPECT_EQ(CoinsManager::GetCoinsCountOnLevel(), 652) << "the result screens still see the attempt";
    Events::GameStarted.Call();
    EXPECT_EQ(CoinsManager::GetCoinsCountOnLevel(), 0);
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 652);
    EXPECT_EQ(CoinsManager::GetCoinsMultiplierOnLevel(), 2) << "the multiplier is never reset";
}

TEST_F(CoinsManagerTest, TheBalanceOutlivesTheProcessInTheSettingsDatabase) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("velomire-coins-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    Platform::Database::Options options;
    options.tables.push_back(Platform::SqliteSettingsStore::Schema());
    {
        Platform::Database::OpenResult opened = Platform::Database::Open(folder, options);
        ASSERT_TRUE(opened) << opened.error;
        Platform::SqliteSettingsStore store(*opened.database);
        PlayerSettings::SetStore(&store);
        PickUp(3);
        CoinsManager::IncreaseCoins(700);
        // The settings were given a raw pointer to a local store, so it is detached before the
        // scope ends. The store is declared after the database it was built on and is therefore
        // destroyed first.
        PlayerSettings::SetStore(nullptr);
    }
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 0) << "the in-memory stand-in knows nothing of the file";
    {
        Platform::Database::OpenResult reopened = Platform::Database::Open(folder, options);
        ASSERT_TRUE(reopened) << reopened.error;
        Platform::SqliteSettingsStore store(*reopened.database);
        PlayerSettings::SetStore(&store);
        // 3 picked up plus 700 added, read through a newly opened database.
        EXPECT_EQ(CoinsManager::GetCoinsCount(), 703);
        PlayerSettings::SetStore(nullptr);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
