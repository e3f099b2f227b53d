#pragma once

#include "platform/storage/SettingsStore.h"

#include <functional>
#include <map>
#include <string>

namespace Platform {

/// A SettingsStore that lives and dies with the process, for tests and the headless harness.
class MemorySettingsStore final : public SettingsStore {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    std::int32_t AddInt(std::string_view key, std::int64_t delta, std::int32_t defaultValue) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;

    /// Forgets every key, as a fresh install would.
    void Clear() { values.clear(); }

private:
    // Transparent comparison lets lookups by string_view run without building a string.
    std::map<std::string, std::int32_t, std::less<>> values;
};

}  // namespace Platform
