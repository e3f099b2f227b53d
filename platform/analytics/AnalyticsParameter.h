#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Platform {

/// One value of an analytics parameter: a 32-bit integer or a string, delivered as that type.
using AnalyticsValue = std::variant<std::int32_t, std::string>;

/// One named parameter of an analytics event, e.g. {"level_number", 7}.
struct AnalyticsParameter {
    /// The parameter's name, e.g. "level_name".
    std::string key;
    /// Its value; an int stays a JSON number, a string a JSON string.
    AnalyticsValue value;

    bool operator==(const AnalyticsParameter&) const = default;
};

/// An event's parameters in the order they were added; the order is kept all the way to the collector.
using AnalyticsParameters = std::vector<AnalyticsParameter>;

}  // namespace Platform
