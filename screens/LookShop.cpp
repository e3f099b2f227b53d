/*
 * Keeps track of which looks the player owns and wears, with one integer per look in
 * PlayerSettings and the coins in CoinsManager. GetOwnership interprets that integer and the other
 * methods build on it, so the state is read afresh on each call. Buy and ToggleEquip keep at most
 * one look of a kind worn by setting the previous one back to owned in the same group of writes
 * that marks the new one.
 */
#include "screens/LookShop.h"

#include "game/economy/CoinsManager.h"

#include "platform/analytics/AnalyticsClient.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerSettings.h"

#include <cstdint>

namespace Velomire::UI {

using Platform::PlayerSettings;

LookShop::Ownership LookShop::GetOwnership(const Look& look) const {
    const std::string key = KeyOf(look.id);
    // A look without an entry reads as 0, which means not owned.
    const int value = PlayerSettings::GetInt(key, 0);
    if (value == OwnedValue) return Ownership::Owned;
    if (value == EquippedValue) return Ownership::Equipped;
    // insert reports true only for a new key, so repeated calls warn once per key and not each
    // time the look is read.
    if (value != 0 && warned.insert(key).second) {
        Platform::Log::Warning("setting \"" + key + "\" holds " + std::to_string(value) + ", which is neither " +
                               std::to_string(OwnedValue) + " (owned) nor " + std::to_string(EquippedValue) +
                               " (worn); the look reads as not owned");
    }
    return Ownership::NotOwned;
}

const Look* LookShop::GetEquipped(LookKind kind) const {
    for (const Look& look : catalogue.looks) {
        // Should the settings mark several looks of a kind as worn, the first in catalogue order
        // counts.
        if (look.kind == kind && GetOwnership(look) == Ownership::Equipped) return &look;
    }
    return nullptr;
}

// `missing` is set above zero only with TooFewCoins: a price of 500 and a balance of 320 give 180.
// A bought look is put on at once.
LookShop::Purchase LookShop::Buy(const std::string& id, int& missing) {
    missing = 0;
    const Look* look = catalogue.Find(id);
    if (!look) return Purchase::UnknownLook;
    if (GetOwnership(*look) != Ownership::NotOwned) return Purchase::AlreadyOwned;
    if (!CoinsManager::IsCoinsEnough(look->price)) {
        // A balance far below zero would overflow the difference; it stops at the int limit.
        missing = Platform::SaturatedInt32(std::int64_t{look->price} - CoinsManager::GetCoinsCount());
        return Purchase::TooFewCoins;
    }
    // Found before the writes; afterwards the new look would count as worn too and might be
    // returned instead.
    const Look* worn = GetEquipped(look->kind);
    // Payment and ownership belong in one group, so that coins are not taken without the look
    // being recorded.
    PlayerSettings::WriteTogether([&] {
        CoinsManager::DecreaseCoins(look->price);
        if (worn) PlayerSettings::SetInt(KeyOf(worn->id), OwnedValue);
        PlayerSettings::SetInt(KeyOf(look->id), EquippedValue);
    });
    Platform::AnalyticsClient::Get().Report("item_bought",
                                            {
                                                {"item_id", look->id},
                                                {"item_kind", std::string(LookCatalogue::KindName(look->kind))},
                                                {"price", look->price},
                                                {"balance", CoinsManager::GetCoinsCount()},
                                            });
    Platform::AnalyticsClient::Get().Flush();
    return Purchase::Bought;
}

// Returns false when the id is unknown or the look is not owned, and then nothing is written.
// Taking off a worn look leaves its kind with none.
bool LookShop::ToggleEquip(const std::string& id) {
    const Look* look = catalogue.Find(id);
    if (!look) return false;
    const Ownership ownership = GetOwnership(*look);
    if (ownership == Ownership::NotOwned) return false;
    if (ownership == Ownership::Equipped) {
        PlayerSettings::SetInt(KeyOf(look->id), OwnedValue);
        return true;
    }
    // This cannot be the look itself, as the worn case has returned above.
    const Look* worn = GetEquipped(look->kind);
    PlayerSettings::WriteTogether([&] {
        if (worn) PlayerSettings::SetInt(KeyOf(worn->id), OwnedValue);
        PlayerSettings::SetInt(KeyOf(look->id), EquippedValue);
    });
    return true;
}

const Look* LookShop::CheapestNotOwned() const {
    const Look* cheapest = nullptr;
    for (const Look& look : catalogue.looks) {
        if (GetOwnership(look) != Ownership::NotOwned) continue;
        // The strict comparison keeps the earlier look when prices are equal. The balance plays no
        // part, and nullptr means that nothing is left to buy.
        if (!cheapest || look.price < cheapest->price) cheapest = &look;
    }
    return cheapest;
}

}  // namespace Velomire::UI
