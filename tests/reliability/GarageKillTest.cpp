#include "screens/LookCatalogue.h"
#include "screens/LookShop.h"

#include "game/economy/CoinsManager.h"

#include "platform/analytics/OutboxAnalyticsClient.h"
#include "platform/engine/Resources.h"
#include "platform/storage/Database.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/storage/SqliteSettingsStore.h"

#include "PlayerFolder.h"
#include "support/AssetsFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Velomire::UI::LookCatalogue;
using Velomire::UI::LookShop;

constexpr int kStartBalance = 100000;

std::unique_ptr<LookCatalogue> ShippedLooks() {
    std::ifstream in(TestSupport::AssetsFolder() / "garage.json");
    Platform::ContentProblems problems;
    Platform::ContentReadContext context{"garage.json", problems};
    auto asset = LookCatalogue::Read(nlohmann::json::parse(in), context);
    EXPECT_TRUE(problems.Empty());
    return std::unique_ptr<LookCatalogue>(static_cast<LookCatalogue*>(asset.release()));
}

/// The child: opens the folder as the game does, gives a fresh one its starting balance, then
/// buys the cheapest look it lacks until it owns them all. Tells the parent through `ready` once
/// the database is open, so the kill falls among the purchases.
[[noreturn]] void BuyEverything(const std::filesystem::path& folder, const LookCatalogue& looks, int ready) {
    Platform::Database::Options options;
    options.tables = {Platform::SqliteSettingsStore::Schema(), Platform::OutboxAnalyticsClient::Schema()};
    options.exclusive = true;
    Platform::Database::OpenResult opened = Platform::Database::Open(folder, options);
    if (!opened) ::_exit(2);
    Platform::SqliteSettingsStore store(*opened.database);
    Platform::PlayerSettings::SetStore(&store);
    if (!Platform::PlayerSettings::HasKey(Velomire::CoinsManager::CoinsKey)) {
        Platform::PlayerSettings::SetInt(Velomire::CoinsManager::CoinsKey, kStartBalance);
    }
    LookShop shop(looks);
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1) ::_exit(3);
    while (const Velomire::UI::Look* look = shop.CheapestNotOwned()) {
        int missing = 0;
        if (shop.Buy(look->id, missing) != LookShop::Purchase::Bought) ::_exit(4);
    }
    ::_exit(0);
}

// A purchase writes the coins and the look together: whenever the game is killed, the balance
// plus the prices of the looks owned is the balance the folder started with, and one look of a
// kind at most is worn.
TEST(GarageKillTest, CoinsAndOwnedLooksAgreeWhereverAKillFallsAmongPurchases) {
    const std::unique_ptr<LookCatalogue> looks = ShippedLooks();
    ASSERT_GE(looks->looks.size(), 12u);
    Reliability::PlayerFolder folder("garage-kill");
    std::mt19937 random(20270103);
    // A fresh folder's twelve purchases take well under a millisecond, a reopened one's first write
    // longer: the kills spread evenly in the logarithm of 20 us to 5 ms, so they fall all over.
    std::uniform_real_distribution<double> killAfterLog(std::log(20.0), std::log(5000.0));
    int interrupted = 0;
    constexpr int kRuns = 50;
    for (int run = 0; run < kRuns; ++run) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            BuyEverything(folder.Path(), *looks, pipe[1]);
        }
        ::close(pipe[1]);
        char byte = 0;
        const bool started = ::read(pipe[0], &byte, 1) == 1;
        ::close(pipe[0]);
        const int delay = static_cast<int>(std::exp(killAfterLog(random)));
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string when = "run " + std::to_string(run) + ", killed " + std::to_string(delay) + " us in";
        ASSERT_TRUE(started || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << when;
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << when;
        }

        const Reliability::PlayerFolder::Snapshot snapshot = folder.Read();
        ASSERT_TRUE(snapshot.error.empty()) << when << ": " << snapshot.error;
        std::int64_t owedBack = 0;
        std::map<Velomire::UI::LookKind, int> worn;
        std::size_t owned = 0;
        for (const Velomire::UI::Look& look : looks->looks) {
            const std::int64_t value = snapshot.Setting(LookShop::KeyOf(look.id), 0);
            ASSERT_TRUE(value == 0 || value == LookShop::OwnedValue || value == LookShop::EquippedValue)
                << when << ": " << look.id << " holds " << value;
            if (value == 0) continue;
            owedBack += look.price;
            ++owned;
            if (value == LookShop::EquippedValue) ++worn[look.kind];
        }
        const std::int64_t balance = snapshot.Setting(Velomire::CoinsManager::CoinsKey, kStartBalance);
        EXPECT_EQ(balance + owedBack, kStartBalance) << when << ": " << owned << " looks owned";
        for (const auto& [kind, count] : worn) EXPECT_EQ(count, 1) << when << ": looks worn of one kind";
        if (owned > 0 && owned < looks->looks.size()) ++interrupted;
        // A folder that owns everything starts again from nothing.
        if (owned == looks->looks.size()) {
            for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
                std::filesystem::remove_all(entry.path());
            }
        }
    }
    EXPECT_GE(interrupted, 5) << "too few kills fell between the first purchase and the last";
}

}  // namespace
