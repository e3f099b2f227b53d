/*
 * Passes the reset on to the game layer; the qualified name keeps the function from calling
 * itself.
 */
#include "screens/ClassState.h"

#include "game/flow/ClassState.h"

namespace Velomire::UI {

void ResetClassState() { Velomire::ResetClassState(); }

}  // namespace Velomire::UI
