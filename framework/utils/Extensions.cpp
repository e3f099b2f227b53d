/*
 * Turns integers into short display strings, resizes interface images and makes altered copies of
 * vectors and colours. An abbreviation picks its step from the magnitude, then rounds and formats
 * in 64-bit integers. The image setters share one rectangle lookup, and the single-axis ones build
 * on the vector copies. No state is kept between calls.
 */
#include "framework/utils/Extensions.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <cstdint>

namespace {

/// One abbreviation step: divide by `divisor`, keep at most `decimals` decimals, add `suffix`.
struct Scale {
    std::int64_t divisor;
    int decimals;
    char suffix;
};

std::int64_t PowerOfTen(int exponent) {
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i) result *= 10;
    return result;
}

// Whole integer arithmetic, so the rounding is exact: no binary fraction can tip a half.
std::string Abbreviate(std::int64_t number, Scale scale) {
    const bool negative = number < 0;
    const std::int64_t magnitude = negative ? -number : number;
    // The value of one step in the last decimal kept: for M, 1,000,000 / 100 = 10,000.
    const std::int64_t unit = scale.divisor / PowerOfTen(scale.decimals);
    std::int64_t units = magnitude / unit;
    // Rounding the magnitude makes halves go away from zero for both signs: 1250 is 12 units of
    // 100 with 50 left, so 13, later "1.3K".
    if (magnitude % unit * 2 >= unit) ++units;

    const std::int64_t fractionUnits = PowerOfTen(scale.decimals);
    std::int64_t fraction = units % fractionUnits;
    int digits = scale.decimals;
    // Drops trailing zeros: 1,200,000 has fraction 20, which becomes 2 with one digit, giving
    // "1.2M".
    while (digits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }

    std::string text = negative ? "-" : "";
    text += std::to_string(units / fractionUnits);
    if (digits > 0) {
        std::string decimals = std::to_string(fraction);
        text += '.';
        // Restores zeros lost by the integer conversion: 1,050,000 has fraction 5 with two digits,
        // so one zero goes in front, giving "1.05M".
        text.append(static_cast<std::size_t>(digits) - decimals.size(), '0');
        text += decimals;
    }
    text += scale.suffix;
    return text;
}

Platform::RectTransform* RectOf(Platform::Image& image, const char* operation) {
    auto* rect = image.GetComponent<Platform::RectTransform>();
    if (!rect) {
        Platform::Refuse(
            std::string("Extensions::") + operation,
            "the image on \"" + image.GetObject().GetName() + "\" has no RectTransform; its size is left alone.");
    }
    return rect;
}

}  // namespace

std::string Extensions::GetAbbreviation(int number) {
    // Widened before negating, because the lowest int has no positive counterpart in int.
    const std::int64_t value = number;
    const std::int64_t magnitude = value < 0 ? -value : value;
    if (magnitude <= 999) return std::to_string(number);
    // The step is chosen before rounding, so 999,950 to 999,999 round up to "1000K" and don't move
    // on to M.
    if (magnitude <= 999'999) return Abbreviate(value, {1'000, 1, 'K'});
    if (magnitude <= 999'999'999) return Abbreviate(value, {1'000'000, 2, 'M'});
    return Abbreviate(value, {1'000'000'000, 3, 'B'});
}

void Extensions::SetSizeDelta(Platform::Image& image, Platform::Vector2 sizeDelta) {
    if (auto* rect = RectOf(image, "SetSizeDelta")) rect->SetSizeDelta(sizeDelta);
}

void Extensions::SetSizeDeltaX(Platform::Image& image, float x) {
    // Starts from the current size so that the height carries over.
    if (auto* rect = RectOf(image, "SetSizeDeltaX")) rect->SetSizeDelta(NewSetX(rect->GetSizeDelta(), x));
}

void Extensions::SetSizeDeltaY(Platform::Image& image, float y) {
    if (auto* rect = RectOf(image, "SetSizeDeltaY")) rect->SetSizeDelta(NewSetY(rect->GetSizeDelta(), y));
}

Platform::Vector3 Extensions::NewSetX(Platform::Vector3 vector, float x) { return {x, vector.y, vector.z}; }
Platform::Vector3 Extensions::NewSetY(Platform::Vector3 vector, float y) { return {vector.x, y, vector.z}; }
Platform::Vector3 Extensions::NewSetZ(Platform::Vector3 vector, float z) { return {vector.x, vector.y, z}; }
Platform::Vector2 Extensions::NewSetX(Platform::Vector2 vector, float x) { return {x, vector.y}; }
Platform::Vector2 Extensions::NewSetY(Platform::Vector2 vector, float y) { return {vector.x, y}; }

Platform::Color Extensions::NewSetAlpha(Platform::Color colour, float aplha) {
    return {colour.r, colour.g, colour.b, aplha};
}

float Extensions::GetRandom(Platform::Vector2 range) { return Platform::Random::Range(range.x, range.y); }
