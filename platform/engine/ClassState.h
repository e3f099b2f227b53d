#pragma once

namespace Platform {

/// Puts the engine's class-level values back as a fresh program has them: no active scene,
/// start-up hook or start-up run, the log writing to the console with its counters at zero. An
/// engine class that keeps a value of its own across scenes resets it here and nowhere else. The
/// services' reset (platform/state/ClassState.h) ends by calling this one.
void ResetEngineClassState();

}  // namespace Platform
