#pragma once

#include <cstdint>
#include <string>

namespace Platform {

/// One row of the outbox table analytics_events, as the delivery thread reads it.
struct OutboxEvent {
    /// The row id; the collector sees it and may use it to drop repeats of a retried batch.
    std::int64_t id = 0;
    /// The event's name, e.g. "level_finish".
    std::string name;
    /// The parameters as the JSON object text stored with the event.
    std::string params;
    /// When the event was reported: Unix time in milliseconds.
    std::int64_t createdAt = 0;
};

}  // namespace Platform
