#pragma once

#include "platform/storage/SettingsStore.h"

#include <cstdint>
#include <string_view>

namespace Platform {

/// The game's one settings store, reachable from class-level game code ("level", "coins",
/// "vibro", "startCount"). The program installs the SQLite store at start; until then, and after
/// Reset, an in-memory store stands in, so tests and tools never touch a player's file by accident.
class PlayerSettings {
public:
    /// Installs the store used from now on; it must outlive its use. nullptr restores the in-memory one.
    static void SetStore(SettingsStore* store);
    static SettingsStore& GetStore();

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) {
        return GetStore().GetInt(key, defaultValue);
    }
    static void SetInt(std::string_view key, std::int32_t value) { GetStore().SetInt(key, value); }
    static std::int32_t AddInt(std::string_view key, std::int64_t delta, std::int32_t defaultValue = 0) {
        return GetStore().AddInt(key, delta, defaultValue);
    }
    static bool HasKey(std::string_view key) { return GetStore().HasKey(key); }
    static void DeleteKey(std::string_view key) { GetStore().DeleteKey(key); }
    /// SettingsStore::WriteTogether on the installed store.
    static void WriteTogether(const std::function<void()>& changes) { GetStore().WriteTogether(changes); }

    /// Back to a fresh, empty in-memory store.
    static void Reset();
};

}  // namespace Platform
