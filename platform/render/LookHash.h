#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace Platform {

class Text;

/// A 64-bit hash of what decides how a draw item looks: the geometry builders fold every value
/// that sets the item's pixels into its `look` as they fill it in, so whatever compares frames
/// (the kept-frame redraw) sees any change without a list of properties of its own.
class LookHash {
public:
    static constexpr std::uint64_t kSeed = 1469598103934665603ull;

    LookHash() = default;
    explicit LookHash(std::uint64_t start) : value(start) {}

    /// Folds `count` bytes in.
    LookHash& Bytes(const void* bytes, std::size_t count);
    /// Folds a plain value's bytes in (numbers, colours, vectors, enums, vertices).
    template <typename T>
    requires std::is_trivially_copyable_v<T> LookHash& Add(const T& item) { return Bytes(&item, sizeof(item)); }
    /// Folds a string's characters and its length in.
    LookHash& Add(std::string_view text);
    /// Folds in everything of a label that its raster depends on: the characters, the weight and
    /// the alignment (which places wrapped lines), and its colour.
    LookHash& Add(const Text& text);

    std::uint64_t Get() const { return value; }

    /// Folds `count` bytes into `hash`.
    static std::uint64_t Fold(std::uint64_t hash, const void* bytes, std::size_t count);

private:
    std::uint64_t value = kSeed;
};

}  // namespace Platform
