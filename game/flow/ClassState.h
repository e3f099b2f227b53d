#pragma once

namespace Velomire {

/// Puts every class-level value of the game back as a fresh program has it (the race flags, the
/// generated level, progress, coins, score, the main camera, input and both characters), after
/// the framework's and the platform's (Quarnix::ResetClassState). A game class that keeps a value
/// across scenes resets it here.
void ResetClassState();

}  // namespace Velomire
