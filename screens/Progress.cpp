/*
 * Shows the progress screen when the countdown starts and hides it at the finish or on a reset;
 * the bindings in Subscribe and Unsubscribe have to stay matched.
 */
#include "screens/Progress.h"

#include "framework/events/Events.h"

namespace Velomire::UI {

using Quarnix::Callback;
using Quarnix::Events;

void Progress::Subscribe() {
    Events::Reset += Callback<>::Bind<&Progress::Hide>(this);
    Events::PlayerReachedFinish += Callback<>::Bind<&Progress::Hide>(this);
    Events::CountdownStarted += Callback<>::Bind<&Progress::Show>(this);
}

void Progress::Unsubscribe() {
    Events::Reset -= Callback<>::Bind<&Progress::Hide>(this);
    Events::PlayerReachedFinish -= Callback<>::Bind<&Progress::Hide>(this);
    Events::CountdownStarted -= Callback<>::Bind<&Progress::Show>(this);
}

}  // namespace Velomire::UI
