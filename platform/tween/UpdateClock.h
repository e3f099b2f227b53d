#pragma once

#include <cstdint>

namespace Platform {

/// Which of the main loop's clocks advances a tween or sequence.
enum class UpdateClock : std::uint8_t {
    /// Frame time multiplied by the global time scale; stops when the game is paused. The default.
    ScaledFrame,
    /// Real frame time; interface animations use it so they run while the time scale is 0.
    UnscaledFrame,
    /// The fixed physics step (0.02 s), once per step, before Box2D steps.
    PhysicsStep,
};

}  // namespace Platform
