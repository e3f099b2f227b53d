#pragma once

namespace Velomire::UI {

/// Puts every class-level value of the screens, and of the game, framework and platform below
/// them, back as a fresh program has it. The screens keep none of their own today; one that
/// comes is reset here. This is the one call the program and the tests make.
void ResetClassState();

}  // namespace Velomire::UI
