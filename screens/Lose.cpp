/*
 * Ties the shared result screen to the event GamePostLosed.
 */
#include "screens/Lose.h"

#include "framework/events/Events.h"

namespace Velomire::UI {

Lose::Lose() : ResultScreen(Quarnix::Events::GamePostLosed) {}

}  // namespace Velomire::UI
