#pragma once

#include <cstdint>

namespace Platform {

/// The easing curves a tween can follow. The shapes come from tweeny's easing functions.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Number of curves in `Ease`, for tables that cover all of them.
inline constexpr int EaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// Eased progress for a linear progress in [0, 1] (clamped). Exactly 0 at 0 and 1 at 1; Back and
/// Elastic overshoot in between (OutBack peaks near 1.1).
float ApplyEase(Ease ease, float progress);

/// The curve's name as written in the enum, e.g. "OutBack"; used in messages.
const char* EaseName(Ease ease);

}  // namespace Platform
