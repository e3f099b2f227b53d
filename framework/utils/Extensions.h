#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Random.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <iterator>
#include <ranges>
#include <stdexcept>
#include <string>

namespace Platform {
class Image;
}

/// Small stateless helpers used across the game: number abbreviation for display, size setters
/// for interface images, copies of vectors and colours with one component changed, and random
/// picks on the engine's shared random generator.
class Extensions {
public:
    Extensions() = delete;

    /// Short display form: plain up to ±999, then K, M or B with at most 1, 2 or 3 decimals
    /// (trailing zeros dropped, half away from zero, point as separator). 1250 → "1.3K",
    /// 999999 → "1000K", 1234567 → "1.23M", 2147483647 → "2.147B".
    static std::string GetAbbreviation(int number);

    /// Sets the size of the image's rectangle (canvas units), e.g. (300, 120).
    static void SetSizeDelta(Platform::Image& image, Platform::Vector2 sizeDelta);
    /// Sets the rectangle's width (canvas units), height unchanged.
    static void SetSizeDeltaX(Platform::Image& image, float x);
    /// Sets the rectangle's height (canvas units), width unchanged.
    static void SetSizeDeltaY(Platform::Image& image, float y);

    /// A copy of `vector` with x replaced.
    static Platform::Vector3 NewSetX(Platform::Vector3 vector, float x);
    /// A copy of `vector` with y replaced.
    static Platform::Vector3 NewSetY(Platform::Vector3 vector, float y);
    /// A copy of `vector` with z replaced.
    static Platform::Vector3 NewSetZ(Platform::Vector3 vector, float z);
    /// A copy of `vector` with x replaced.
    static Platform::Vector2 NewSetX(Platform::Vector2 vector, float x);
    /// A copy of `vector` with y replaced.
    static Platform::Vector2 NewSetY(Platform::Vector2 vector, float y);
    /// A copy of `colour` with alpha (0..1) replaced; red, green and blue kept.
    static Platform::Color NewSetAlpha(Platform::Color colour, float aplha);

    /// A uniformly random float from range.x to range.y, both included.
    static float GetRandom(Platform::Vector2 range);
    /// A uniformly random index from 0 to size − 1; 0 for an empty collection.
    template <std::ranges::sized_range Collection>
    static int GetRandomIndex(const Collection& items);
    /// The element at a random index. Throws std::out_of_range for an empty collection.
    template <std::ranges::random_access_range Collection>
    static std::ranges::range_value_t<Collection> GetRandomElement(const Collection& items);
};

template <std::ranges::sized_range Collection>
int Extensions::GetRandomIndex(const Collection& items) {
    return Platform::Random::Range(0, static_cast<int>(std::ranges::size(items)));
}

template <std::ranges::random_access_range Collection>
std::ranges::range_value_t<Collection> Extensions::GetRandomElement(const Collection& items) {
    if (std::ranges::empty(items)) {
        throw std::out_of_range("Extensions::GetRandomElement needs at least one element; the collection is empty.");
    }
    return *std::next(std::ranges::begin(items), GetRandomIndex(items));
}
