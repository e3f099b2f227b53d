#pragma once

#include "framework/events/Callback.h"
#include "framework/events/IEvent.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Quarnix {

/// A named list of callbacks that a raise calls synchronously, from the most recently subscribed
/// to the earliest. `Event<>` carries no payload; `Event<A>`, `Event<A, B>` and `Event<A, B, C>`
/// pass one, two or three payload values to every listener.
///
/// A raise walks the list by position from the end to the front and allocates nothing.
/// Subscribing during a raise appends behind the walk, so the new handler first runs at the next
/// raise. Removing during a raise never shifts the list: the entry is only marked, it does not
/// run if the walk has yet to reach it, and marked entries are dropped once the outermost raise of
/// this event has returned (also when a listener throws). So a listener may remove itself, one
/// that already ran, or one that has not run yet; the last simply does not run in that raise.
template <typename... Args>
class Event final : public IEvent {
    static_assert(sizeof...(Args) <= 3, "An event carries at most three payload values.");

public:
    using Subscriber = Callback<Args...>;

    /// An event with no subscribers.
    explicit Event(std::string name);
    Event(const Event&) = delete;
    /// The write-back of a subscription (`Events::X = Events::X + callback`): assigning an event
    /// to itself does nothing; assigning another event is refused with a logged error.
    Event& operator=(const Event& other);

    /// Subscribes at the end of the list. A callback equal to one already subscribed is logged as
    /// a duplicate and appended all the same, so it runs twice per raise. An empty callback is
    /// logged and ignored.
    Event& operator+=(const Subscriber& subscriber);
    /// Removes the earliest subscribed callback equal to `subscriber`; nothing when there is none.
    Event& operator-=(const Subscriber& subscriber);
    /// Subscribe, returning the same event.
    friend Event& operator+(Event& event, const Subscriber& subscriber) { return event += subscriber; }
    /// Unsubscribe, returning the same event.
    friend Event& operator-(Event& event, const Subscriber& subscriber) { return event -= subscriber; }

    /// Raises the event: every listener subscribed now runs once, latest first, with the payload.
    /// A listener's exception is not caught; the listeners not reached yet do not run.
    void Call(Args... parameters);

    /// Callbacks subscribed now, duplicates counted, those removed during a raise not.
    int GetSubscriberCount() const override;
    /// Removes every callback; during a raise they are marked and do not run. Tests only.
    void ClearForTests() override;

private:
    class RaiseScope {
    public:
        explicit RaiseScope(Event& e) : event(e) { ++event.raiseDepth; }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;
        ~RaiseScope();

    private:
        Event& event;
    };

    /// Reports `subscriber` when it is subscribed already.
    void DoubleSubscriptionCheck(const Subscriber& subscriber) const;
    void Remove(typename std::vector<Subscriber>::iterator position);

    /// In subscription order. An empty entry is one removed during a raise, awaiting compaction.
    std::vector<Subscriber> subscribers;
    /// Raises of this event under way (a listener may raise it again).
    int raiseDepth = 0;
    /// Entries marked during the raises under way.
    int markedCount = 0;
};

template <typename... Args>
Event<Args...>::Event(std::string name) : IEvent(std::move(name)) {}

template <typename... Args>
Event<Args...>& Event<Args...>::operator=(const Event& other) {
    if (&other != this) ReportForeignAssignment(other);
    return *this;
}

template <typename... Args>
Event<Args...>& Event<Args...>::operator+=(const Subscriber& subscriber) {
    if (subscriber.IsEmpty()) {
        ReportEmptySubscription();
        return *this;
    }
    DoubleSubscriptionCheck(subscriber);
    subscribers.push_back(subscriber);
    return *this;
}

template <typename... Args>
Event<Args...>& Event<Args...>::operator-=(const Subscriber& subscriber) {
    // An empty callback would match the entries marked as removed.
    if (subscriber.IsEmpty()) return *this;
    auto position = std::find(subscribers.begin(), subscribers.end(), subscriber);
    if (position != subscribers.end()) Remove(position);
    return *this;
}

template <typename... Args>
void Event<Args...>::Call(Args... parameters) {
    RaiseScope scope(*this);
    for (std::size_t i = subscribers.size(); i-- > 0;) {
        // A copy, because the listener may subscribe and so move the list.
        const Subscriber subscriber = subscribers[i];
        if (!subscriber.IsEmpty()) subscriber(parameters...);
    }
}

template <typename... Args>
int Event<Args...>::GetSubscriberCount() const {
    return static_cast<int>(subscribers.size()) - markedCount;
}

template <typename... Args>
void Event<Args...>::ClearForTests() {
    if (raiseDepth == 0) {
        subscribers.clear();
        markedCount = 0;
        return;
    }
    for (Subscriber& subscriber : subscribers) {
        if (subscriber.IsEmpty()) continue;
        subscriber = Subscriber();
        ++markedCount;
    }
}

template <typename... Args>
void Event<Args...>::DoubleSubscriptionCheck(const Subscriber& subscriber) const {
    if (std::find(subscribers.begin(), subscribers.end(), subscriber) != subscribers.end()) {
        ThrowSubscribeException();
    }
}

template <typename... Args>
void Event<Args...>::Remove(typename std::vector<Subscriber>::iterator position) {
    if (raiseDepth > 0) {
        *position = Subscriber();
        ++markedCount;
    } else {
        subscribers.erase(position);
    }
}

template <typename... Args>
Event<Args...>::RaiseScope::~RaiseScope() {
    if (--event.raiseDepth > 0 || event.markedCount == 0) return;
    std::erase_if(event.subscribers, [](const Subscriber& s) { return s.IsEmpty(); });
    event.markedCount = 0;
}

}  // namespace Quarnix
