#pragma once

#include "platform/tween/InplaceFunction.h"

#include <cstddef>

namespace Platform {

/// Bytes a tween's getter, setter or callback may capture: room for a few pointers and handles.
inline constexpr std::size_t TweenCallableCapacity = 48;

/// A completion, kill or sequence callback.
using TweenCallback = InplaceFunction<void(), TweenCallableCapacity>;
/// Reads the animated value, e.g. `[t] { return t->GetLocalPosition(); }`.
template <typename T>
using TweenGetter = InplaceFunction<T(), TweenCallableCapacity>;
/// Writes the animated value, e.g. `[t](Vector3 p) { t->SetLocalPosition(p); }`.
template <typename T>
using TweenSetter = InplaceFunction<void(T), TweenCallableCapacity>;

}  // namespace Platform
