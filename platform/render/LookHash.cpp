#include "platform/render/LookHash.h"

#include "platform/ui/Text.h"

#include <cstring>

namespace Platform {

std::uint64_t LookHash::Fold(std::uint64_t hash, const void* bytes, std::size_t count) {
    // Eight bytes at a time, each word mixed in with a multiply and a shift: a frame folds a few
    // thousand vertices, and byte-at-a-time hashing showed up in profiles.
    const auto* p = static_cast<const unsigned char*>(bytes);
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    };
    for (; count >= 8; count -= 8, p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        mix(word);
    }
    std::uint64_t tail = count;
    for (std::size_t i = 0; i < count; ++i) tail = tail << 8 | p[i];
    mix(tail);
    return hash;
}

LookHash& LookHash::Bytes(const void* bytes, std::size_t count) {
    value = Fold(value, bytes, count);
    return *this;
}

LookHash& LookHash::Add(std::string_view text) {
    Add(text.size());
    return Bytes(text.data(), text.size());
}

LookHash& LookHash::Add(const Text& text) {
    Add(std::string_view(text.GetText()));
    Add(text.IsBold());
    Add(text.GetAlignment());
    return Add(text.GetColor());
}

}  // namespace Platform
