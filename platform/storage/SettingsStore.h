#pragma once

#include <cstdint>
#include <string_view>

namespace Platform {

/// The game's persistent key-value store of 32-bit ints ("level", "coins", "vibro",
/// "startCount"). A write is saved when the call returns; a failed write is logged, not thrown.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    /// The value stored under `key`, or `defaultValue` when there is none (or it is damaged).
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    /// Stores `value` under `key`, replacing any earlier value.
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    /// True if a value is stored under `key`.
    virtual bool HasKey(std::string_view key) const = 0;
    /// Removes `key`; later reads give their default. Removing a missing key does nothing.
    virtual void DeleteKey(std::string_view key) = 0;
};

}  // namespace Platform
