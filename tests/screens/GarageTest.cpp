/*
 * Exercises the garage inside a launched game: buying looks, wearing them and tapping their cards.
 * The tests put a balance and look values straight into the settings store, act through the shop
 * or the on-screen buttons, then read back the store, the coin total, the analytics reports or the
 * labels. A look's store value ties these together: 1 means owned, 2 means worn, and an absent key
 * means not owned. The shop is reached through the garage screen, so the game has to be launched
 * first.
 */
#include "screens/Garage.h"
#include "screens/LookShop.h"

#include "game/economy/CoinsManager.h"

#include "platform/engine/Log.h"
#include "platform/ui/Text.h"

#include "ScreenTestGame.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using Velomire::CoinsManager;
using Velomire::UI::Garage;
using Velomire::UI::LookShop;
using Ownership = LookShop::Ownership;
using Purchase = LookShop::Purchase;

constexpr int kMax = std::numeric_limits<int>::max();
// A price of 8000 less this balance does not fit an int, so the purchase table expects the
// shortfall to stop at kMax.
constexpr int kMin = std::numeric_limits<int>::min();

class GarageTest : public ScreenTesting::ScreenTestGame {
protected:
    Garage* TheGarage() { return game.Find<Garage>(); }
    LookShop& Shop() { return *TheGarage()->GetShop(); }
    // Dereferences the lookup, so the id must be in the catalogue; the unknown tyre_hover goes
    // only through Buy, which takes the bare id.
    const Velomire::UI::Look& LookOf(const std::string& id) { return *Shop().GetCatalogue().Find(id); }
    int Stored(const std::string& key) { return game.GetSettings().GetInt(key, -1); }
    std::vector<Platform::AnalyticsParameters> Bought() {
        std::vector<Platform::AnalyticsParameters> found;
        for (const auto& call : game.GetAnalytics().GetReports()) {
            if (call.name == "item_bought") found.push_back(call.params);
        }
        return found;
    }
};

struct PurchaseCase {
    const char* name;
    int balance;
    std::string id;
    // The look's store value before the purchase; nullopt: not stored.
    std::optional<int> before;
    Purchase result;
    int balanceAfter;
    // The look's store value after; -1: not stored.
    int storedAfter;
    // Coins still needed, as Buy reports them; 0 for outcomes other than TooFewCoins, including an
    // unknown look.
    int missing;
};

// Prices from the shipped garage: tyre_sand 300, rider_champ 8000.
TEST_F(GarageTest, APurchaseTakesThePriceAndOwnsTheLookOnlyWhenTheBalanceCoversIt) {
    Launch();
    WaitForStartScreen();
    const std::vector<PurchaseCase> cases = {
        {"enough coins", 1000, "tyre_sand", std::nullopt, Purchase::Bought, 700, 2, 0},
        {"exactly enough", 300, "tyre_sand", std::nullopt, Purchase::Bought, 0, 2, 0},
        {"one short", 299, "tyre_sand", std::nullopt, Purchase::TooFewCoins, 299, -1, 1},
        {"nothing at all", 0, "rider_champ", std::nullopt, Purchase::TooFewCoins, 0, -1, 8000},
        {"the highest balance", kMax, "rider_champ", std::nullopt, Purchase::Bought, kMax - 8000, 2, 0},
        {"the lowest balance", kMin, "rider_champ", std::nullopt, Purchase::TooFewCoins, kMin, -1, kMax},
        {"already owned", 1000, "tyre_sand", 1, Purchase::AlreadyOwned, 1000, 1, 0},
        {"already worn", 1000, "tyre_sand", 2, Purchase::AlreadyOwned, 1000, 2, 0},
        {"unknown id", 1000, "tyre_hover", std::nullopt, Purchase::UnknownLook, 1000, -1, 0},
    };
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one launched game. Without this, the tyre_sand bought in the first row
        // would still be stored as 2 and the next row would get AlreadyOwned instead of Bought.
        game.GetSettings().Clear();
        game.GetAnalytics().Clear();
        game.GetSettings().SetInt(CoinsManager::CoinsKey, c.balance);
        const std::string key = LookShop::KeyOf(c.id);
        if (c.before) game.GetSettings().SetInt(key, *c.before);
        // Starts at a value no row expects, so a Buy that left it untouched would fail the check
        // on it, even where 0 is right.
        int missing = -1;
        EXPECT_EQ(Shop().Buy(c.id, missing), c.result);
        EXPECT_EQ(missing, c.missing);
        EXPECT_EQ(CoinsManager::GetCoinsCount(), c.balanceAfter);
        EXPECT_EQ(Stored(key), c.storedAfter);
        const auto bought = Bought();
        if (c.result != Purchase::Bought) {
            EXPECT_TRUE(bought.empty());
            continue;
        }
        ASSERT_EQ(bought.size(), 1u);
        const std::string kind = c.id.substr(0, c.id.find('_'));
        // Takes the price from the row itself: 1000 - 700 = 300 for tyre_sand, kMax - (kMax -
        // 8000) = 8000 for rider_champ.
        const int price = c.balance - c.balanceAfter;
        EXPECT_EQ(bought[0],
                  (Platform::AnalyticsParameters{
                      {"item_id", c.id}, {"item_kind", kind}, {"price", price}, {"balance", c.balanceAfter}}));
    }
}

TEST_F(GarageTest, BuyingASecondLookOfAKindTakesOffTheFirstAndAnOwnedOneIsWornAgainByItsTap) {
    Launch();
    WaitForStartScreen();
    game.GetSettings().SetInt(CoinsManager::CoinsKey, 5000);
    int missing = 0;
    ASSERT_EQ(Shop().Buy("tyre_sand", missing), Purchase::Bought);
    ASSERT_EQ(Shop().Buy("rider_forest", missing), Purchase::Bought);
    // Wearing is exclusive within a kind: this purchase puts on tyre_snow and lowers tyre_sand
    // from worn to owned, while the rider look is untouched.
    ASSERT_EQ(Shop().Buy("tyre_snow", missing), Purchase::Bought);
    EXPECT_EQ(Shop().GetOwnership(LookOf("tyre_sand")), Ownership::Owned);
    EXPECT_EQ(Shop().GetEquipped(Velomire::UI::LookKind::Tyre)->id, "tyre_snow");
    EXPECT_EQ(Shop().GetEquipped(Velomire::UI::LookKind::Rider)->id, "rider_forest") << "other kinds stay worn";
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 5000 - 300 - 500 - 900);

    // From here no coins move. The first tap swaps the worn tyre, the second finds tyre_sand worn
    // and leaves the kind with nothing on; false is the answer for a look that is not owned.
    EXPECT_TRUE(Shop().ToggleEquip("tyre_sand"));
    EXPECT_EQ(Shop().GetEquipped(Velomire::UI::LookKind::Tyre)->id, "tyre_sand");
    EXPECT_EQ(Shop().GetOwnership(LookOf("tyre_snow")), Ownership::Owned);
    EXPECT_TRUE(Shop().ToggleEquip("tyre_sand"));
    EXPECT_EQ(Shop().GetEquipped(Velomire::UI::LookKind::Tyre), nullptr) << "a second tap takes it off";
    EXPECT_FALSE(Shop().ToggleEquip("tyre_lava")) << "not owned";
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 5000 - 300 - 500 - 900) << "wearing costs nothing";
}

TEST_F(GarageTest, UnknownLooksAreKeptAndADamagedValueReadsAsNotOwnedWithOneWarning) {
    std::vector<std::string> warnings;
    Launch();
    WaitForStartScreen();
    // Set after the launch, so warnings logged while starting up are not counted.
    Platform::Log::SetSink([&](Platform::LogLevel level, std::string_view line) {
        if (level == Platform::LogLevel::Warning) warnings.emplace_back(line);
    });
    game.GetSettings().SetInt("look.hoverboard", 2);
    // 7 is neither the owned nor the worn value. Several reads and a purchase follow, yet only one
    // warning is expected.
    game.GetSettings().SetInt(LookShop::KeyOf("tyre_lava"), 7);
    game.GetSettings().SetInt(CoinsManager::CoinsKey, 3000);
    EXPECT_EQ(Shop().GetOwnership(LookOf("tyre_lava")), Ownership::NotOwned);
    EXPECT_EQ(Shop().GetOwnership(LookOf("tyre_lava")), Ownership::NotOwned);
    EXPECT_EQ(Shop().GetEquipped(Velomire::UI::LookKind::Tyre), nullptr);
    int missing = 0;
    EXPECT_EQ(Shop().Buy("tyre_lava", missing), Purchase::Bought) << "a damaged value can be bought over";
    EXPECT_EQ(Stored(LookShop::KeyOf("tyre_lava")), LookShop::EquippedValue);
    EXPECT_EQ(Stored("look.hoverboard"), 2) << "a look this game does not know is left as it was";
    // The sink writes to a local vector, so it has to go before the test returns.
    Platform::Log::SetSink({});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"look.tyre_lava\" holds 7"), std::string::npos) << warnings[0];
}

TEST_F(GarageTest, TheGarageOpensFromTheStartScreenWithoutStartingTheRaceAndItsCardsSayWhatATapDoes) {
    Launch();
    WaitForStartScreen();
    game.GetSettings().SetInt(CoinsManager::CoinsKey, 1000);
    ASSERT_TRUE(game.PressButton("GarageButton"));
    game.RunSeconds(0.3f);
    EXPECT_TRUE(game.IsShown("Garage"));
    EXPECT_TRUE(game.IsShown("Start")) << "the countdown has not begun";
    EXPECT_EQ(game.GetLabel("GarageBalanceText"), "1000");
    EXPECT_EQ(game.GetLabel("GarageCard_tyre_lava"), "LAVA");
    EXPECT_EQ(game.GetLabel("GarageCard_tyre_lavaStatus"), "2200");
    EXPECT_EQ(game.GetLabel("GarageCard_tyre_sandStatus"), "300");
    Garage& garage = *TheGarage();
    // Callers dereference the result, so the id must have a card. The cast gives both returns the
    // same pointer type, which the deduced return type of a lambda requires.
    auto statusOf = [&](const std::string& id) {
        for (const Garage::Card& card : garage.cards) {
            if (card.look->id == id) return card.status;
        }
        return static_cast<Platform::Text*>(nullptr);
    };
    EXPECT_EQ(statusOf("tyre_sand")->GetColor(), Garage::PriceColour);
    EXPECT_EQ(statusOf("tyre_lava")->GetColor(), Garage::MutedPriceColour) << "too dear for the balance";

    // A tap on the middle of the screen lands on the garage, not on the touchpad.
    TouchToStart();
    game.RunSeconds(0.5f);
    EXPECT_FALSE(Velomire::GameManager::IsGameStarted());

    ASSERT_TRUE(game.PressButton("GarageCard_tyre_lava"));
    EXPECT_EQ(game.GetLabel("GarageMessage"), "NEED 1200 MORE COINS");
    EXPECT_EQ(CoinsManager::GetCoinsCount(), 1000);
    ASSERT_TRUE(game.PressButton("GarageCard_tyre_sand"));
    EXPECT_EQ(game.GetLabel("GarageCard_tyre_sandStatus"), "EQUIPPED");
    EXPECT_EQ(game.GetLabel("GarageBalanceText"), "700");
    EXPECT_EQ(game.GetLabel("CoinsText"), "700") << "the HUD's counter follows";
    // At 900 this look was within reach of the 1000 coins but not of the 700 left, so buying one
    // card has to refresh the others.
    EXPECT_EQ(game.GetLabel("GarageCard_tyre_snowStatus"), "900");
    EXPECT_EQ(statusOf("tyre_snow")->GetColor(), Garage::MutedPriceColour) << "no longer affordable";

    ASSERT_TRUE(game.PressButton("GarageBackButton"));
    game.RunSeconds(0.3f);
    EXPECT_FALSE(game.IsShown("Garage"));
    // The same tap that did nothing while the garage was open now has to start the race.
    TouchToStart();
    WaitForRace();
}

}  // namespace
