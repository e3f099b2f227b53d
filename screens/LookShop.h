#pragma once

#include "screens/LookCatalogue.h"

#include <set>
#include <string>

namespace Velomire::UI {

/// Buying and wearing the garage's looks. Ownership lives in the settings store under
/// "look.<id>": 1 owned, 2 owned and worn; a missing key is not owned. Keys of looks the
/// catalogue does not know are left alone, and a value that is none of these reads as not owned,
/// with one warning per key.
class LookShop {
public:
    enum class Ownership { NotOwned, Owned, Equipped };
    enum class Purchase { Bought, AlreadyOwned, TooFewCoins, UnknownLook };

    /// Store values of a look's key.
    static constexpr int OwnedValue = 1;
    static constexpr int EquippedValue = 2;

    /// Uses `catalogue`, which must outlive the shop.
    explicit LookShop(const LookCatalogue& catalogue) : catalogue(catalogue) {}

    const LookCatalogue& GetCatalogue() const { return catalogue; }
    /// "look.<id>".
    static std::string KeyOf(const std::string& id) { return "look." + id; }

    Ownership GetOwnership(const Look& look) const;
    /// The worn look of `kind`, or nullptr for the wheel's own colours.
    const Look* GetEquipped(LookKind kind) const;

    /// Buys the look `id` for its price: the coins leave through CoinsManager::DecreaseCoins and
    /// the look is owned and worn, in one write of the store, so a game killed at any moment keeps
    /// either the coins or the look. Reports "item_bought". `missing` is set to the coins lacking
    /// when the balance is too small, else 0.
    Purchase Buy(const std::string& id, int& missing);
    /// Wears an owned look (taking off the one of its kind worn before), or takes off a worn one;
    /// false when the look is unknown or not owned.
    bool ToggleEquip(const std::string& id);
    /// The cheapest look not owned yet, or nullptr.
    const Look* CheapestNotOwned() const;

private:
    const LookCatalogue& catalogue;
    // Keys whose damaged value was already reported.
    mutable std::set<std::string> warned;
};

}  // namespace Velomire::UI
