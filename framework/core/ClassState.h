#pragma once

namespace Quarnix {

/// Puts every class-level value of the framework back as a fresh program has it (event
/// listeners, pools, scriptable objects, the start-up flags, the tween manager, the canvas
/// elements' camera), then the platform's (Platform::ResetClassState). A framework class that
/// keeps a value across scenes resets it here.
void ResetClassState();

}  // namespace Quarnix
