/*
 * Keeps settings in an ordered map in memory, where writes take effect at once and nothing can be
 * left waiting.
 */
#include "platform/storage/MemorySettingsStore.h"

namespace Platform {

std::int32_t MemorySettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto found = values.find(key);
    return found != values.end() ? found->second : defaultValue;
}

void MemorySettingsStore::SetInt(std::string_view key, std::int32_t value) {
    auto found = values.find(key);
    if (found != values.end()) {
        found->second = value;
    } else {
        values.emplace(std::string(key), value);
    }
}

// The sum is stored even when the key was missing, so the key exists afterwards: default 5 and
// delta 3 store 8. At the limit it stops, so 2147483640 plus 10 gives 2147483647.
std::int32_t MemorySettingsStore::AddInt(std::string_view key, std::int64_t delta, std::int32_t defaultValue) {
    const std::int32_t sum = SaturatedSum(GetInt(key, defaultValue), delta);
    SetInt(key, sum);
    return sum;
}

bool MemorySettingsStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void MemorySettingsStore::DeleteKey(std::string_view key) {
    auto found = values.find(key);
    if (found != values.end()) values.erase(found);
}

}  // namespace Platform
