#pragma once

#include "platform/analytics/AnalyticsParameter.h"
#include "platform/analytics/OutboxEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

/// The JSON the outbox stores and the collector receives. Parameter order is kept, ints stay
/// numbers and strings stay strings.
class AnalyticsJson {
public:
    /// A batch ready to post, and what became of the events it was built from.
    struct Batch {
        /// A JSON array of {"id", "name", "params", "created_at"} objects, oldest first.
        std::string body;
        /// The ids in `body`, in order.
        std::vector<std::int64_t> sentIds;
        /// Events left out because their stored params are not a JSON object.
        std::vector<std::int64_t> damagedIds;
    };

    /// `params` as one JSON object, e.g. {"level_number":7,"level_name":"level_7"}. An empty or
    /// repeated key makes `error` name it and the result empty. Invalid UTF-8 becomes U+FFFD.
    static std::string Parameters(const AnalyticsParameters& params, std::string& error);
    /// The collector's body for `events`, with each event's params embedded as an object.
    static Batch MakeBatch(const std::vector<OutboxEvent>& events);
    /// The error line for a damaged event `id` dropped from the outbox in `database`.
    static std::string DamagedEventLine(std::int64_t id, const std::string& database);
    /// `ids` as a JSON array of numbers, e.g. [3,4,5].
    static std::string IdList(const std::vector<std::int64_t>& ids);
};

}  // namespace Platform
