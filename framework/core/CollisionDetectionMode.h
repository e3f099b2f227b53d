#pragma once

namespace Quarnix::Core {

/// How a body's collisions are found: once per step, or swept so that fast small bodies cannot
/// pass through thin colliders between two steps.
enum class CollisionDetectionMode { Discrete, Continuous };

}  // namespace Quarnix::Core
