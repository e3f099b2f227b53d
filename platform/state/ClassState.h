#pragma once

namespace Platform {

/// Puts every class-level value of the platform back as a fresh program has it: the settings
/// store, haptics, audio, analytics and text measurer unset (their do-nothing stand-ins answer),
/// then the engine's (ResetEngineClassState: no active scene, start-up hook or start-up run, the
/// log writing to the console with its counters at zero). A service that keeps a value of its own
/// across scenes resets it here and nowhere else, so a new scene, or a test, starts from a clean
/// slate. The layers above have their own, which end by calling this one.
void ResetClassState();

}  // namespace Platform
