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
/// buys the cheapest look it lacks until it owns them all: one purchase each time the parent says
/// `go` with a 1, and all the rest without waiting once it says 2. It tells the parent through
/// `told` once the database is open and after each purchase, so the parent can let the kill fall
/// among the purchases however many cores the machine has.
[[noreturn]] void BuyEverything(const std::filesystem::path& folder, const LookCatalogue& looks, int go, int told) {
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
    char byte = 1;
    if (::write(told, &byte, 1) != 1) ::_exit(3);
    bool freely = false;
    while (const Velomire::UI::Look* look = shop.CheapestNotOwned()) {
        if (!freely && ::read(go, &byte, 1) != 1) ::_exit(5);
        freely = byte == 2;
        int missing = 0;
        if (shop.Buy(look->id, missing) != LookShop::Purchase::Bought) ::_exit(4);
        if (::write(told, &byte, 1) != 1) ::_exit(3);
    }
    ::_exit(0);
}

// A purchase writes the coins and the look together: whenever the game is killed, the balance
// plus the prices of the looks owned is the balance the folder started with, and one look of a
// kind at most is worn.
TEST(GarageKillTest, CoinsAndOwnedLooksAgreeWhereverAKillFallsAmongPurchases) {
    // A child that has bought everything and ended closes its end of the pipes: writing to them
    // must then fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    const std::unique_ptr<LookCatalogue> looks = ShippedLooks();
    ASSERT_GE(looks->looks.size(), 12u);
    Reliability::PlayerFolder folder("garage-kill");
    std::mt19937 random(20270103);
    // A drawn number of purchases is let through one by one; then the rest run freely and the kill
    // follows a drawn time later, spread evenly in the logarithm of 1 us to 2 ms (the rest take
    // well under a millisecond), so it falls inside a purchase's write as well as between two.
    std::uniform_int_distribution<int> purchasesFirst(0, static_cast<int>(looks->looks.size()) - 1);
    std::uniform_real_distribution<double> killAfterLog(std::log(1.0), std::log(2000.0));
    int interrupted = 0;
    constexpr int kRuns = 50;
    for (int run = 0; run < kRuns; ++run) {
        int go[2];
        int told[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(told), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(go[1]);
            ::close(told[0]);
            BuyEverything(folder.Path(), *looks, go[0], told[1]);
        }
        ::close(go[0]);
        ::close(told[1]);
        const char oneMore = 1;
        const char allTheRest = 2;
        char byte = 0;
        const bool started = ::read(told[0], &byte, 1) == 1;
        // A folder that already owns some looks has fewer purchases left: the child then ends, and
        // its pipe with it, before the count is reached.
        const int purchases = purchasesFirst(random);
        for (int done = 0; started && done < purchases; ++done) {
            if (::write(go[1], &oneMore, 1) != 1 || ::read(told[0], &byte, 1) != 1) break;
        }
        const int delay = static_cast<int>(std::exp(killAfterLog(random)));
        if (started && ::write(go[1], &allTheRest, 1) == 1) {
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
        }
        ::kill(child, SIGKILL);
        ::close(go[1]);
        ::close(told[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string when = "run " + std::to_string(run) + ", killed " + std::to_string(delay) +
                                 " us into purchase " + std::to_string(purchases + 1);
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
