/*
 * Words each misuse of an event as a report naming that event and passes it to Platform::Refuse.
 * Nothing here touches a subscriber list, so keeping, ignoring or appending is left to the calling
 * operator.
 */
#include "framework/events/IEvent.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"

#include <utility>

namespace Quarnix {

IEvent::IEvent(std::string name_) : name(std::move(name_)) {}

void IEvent::ThrowSubscribeException() const { Platform::Refuse("Event duplicate subscription detected", name); }

void IEvent::ReportEmptySubscription() const {
    Platform::Refuse("Event " + name, "an empty callback was subscribed and is ignored.");
}

void IEvent::ReportForeignAssignment(const IEvent& other) const {
    Platform::Refuse("Event " + name,
                     "assigning the event " + other.name + " to it is refused; an event keeps its own subscribers.");
}

}  // namespace Quarnix
