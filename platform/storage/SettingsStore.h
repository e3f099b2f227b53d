#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>

namespace Platform {

/// `value` brought into the 32-bit range: past a limit it stays at the limit instead of wrapping.
constexpr std::int32_t SaturatedInt32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

/// `value + delta` brought into the 32-bit range; a delta of any size never overflows.
constexpr std::int32_t SaturatedSum(std::int32_t value, std::int64_t delta) {
    // Past 2^32 either way the sum is at a limit whatever the value, so the delta is capped first.
    constexpr std::int64_t kReach = std::int64_t{1} << 32;
    if (delta > kReach) delta = kReach;
    if (delta < -kReach) delta = -kReach;
    return SaturatedInt32(value + delta);
}

/// The game's persistent key-value store of 32-bit ints ("level", "coins", "vibro",
/// "startCount"). A write is saved when the call returns; a failed write is logged, not thrown.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    /// The value stored under `key`, or `defaultValue` when there is none (or it is damaged).
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    /// Stores `value` under `key`, replacing any earlier value.
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    /// Adds `delta` to the value under `key` (`defaultValue` when there is none) in one step, so a
    /// change made meanwhile by another writer is not lost; the sum stays at the 32-bit limits
    /// instead of wrapping. Returns the new value.
    virtual std::int32_t AddInt(std::string_view key, std::int64_t delta, std::int32_t defaultValue) = 0;
    /// True if a value is stored under `key`.
    virtual bool HasKey(std::string_view key) const = 0;
    /// Removes `key`; later reads give their default. Removing a missing key does nothing.
    virtual void DeleteKey(std::string_view key) = 0;
    /// Runs `changes`, which calls SetInt, AddInt and DeleteKey on this store, and saves all they
    /// changed at once: a game killed at any moment leaves every one of them in the file or none.
    /// Reads inside `changes` see its earlier writes. The in-memory store has nothing to batch.
    virtual void WriteTogether(const std::function<void()>& changes) { changes(); }
};

}  // namespace Platform
