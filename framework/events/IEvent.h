#pragma once

#include <string>

namespace Quarnix {

/// Base of every event: its name and the reports an event makes about misuse.
class IEvent {
public:
    /// `name` is used only in messages. In the registry it is the field's name ("GameStarted").
    explicit IEvent(std::string name);
    IEvent(const IEvent&) = delete;
    virtual ~IEvent() = default;

    /// Removes every callback. Only Events::ClearAllForTests calls it, so each test starts clean.
    virtual void ClearForTests() = 0;
    /// Callbacks subscribed now, duplicates counted.
    virtual int GetSubscriberCount() const = 0;

    /// The event's name, fixed at construction.
    const std::string name;

protected:
    /// Reports a duplicate subscription to the engine's log as an error. Despite the name it does
    /// not throw: the caller goes on and appends the duplicate.
    void ThrowSubscribeException() const;
    /// Reports an attempt to subscribe a callback with nothing bound.
    void ReportEmptySubscription() const;
    /// Reports an attempt to overwrite this event with another one; only the write-back of the
    /// same event (`Events::X = Events::X + callback`) is an assignment an event takes.
    void ReportForeignAssignment(const IEvent& other) const;
};

}  // namespace Quarnix
