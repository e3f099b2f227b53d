#pragma once

#include "platform/engine/Color.h"

/// The interface's shared colours: every screen draws its text, panels and coin gold from here,
/// so a screen built later cannot drift a shade from the others.
namespace Velomire::UI::Palette {

inline constexpr Platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
/// White at no opacity: an image that only catches touches, or a tint faded out.
inline constexpr Platform::Color kClear{1.0f, 1.0f, 1.0f, 0.0f};
/// The dark, slightly see-through plate behind labels and counters.
inline constexpr Platform::Color kPanel{0.05f, 0.07f, 0.13f, 0.88f};
/// Coins, prices and whatever is worn.
inline constexpr Platform::Color kGold{0.97f, 0.77f, 0.19f, 1.0f};
/// A go-ahead: the play and buy buttons.
inline constexpr Platform::Color kGo{0.22f, 0.76f, 0.45f, 1.0f};

}  // namespace Velomire::UI::Palette
