/*
 * Builds the JSON stored with an event and the JSON posted to the collector. Parameters writes one
 * event's object; MakeBatch later parses such stored text again, embeds it in the request body and
 * sorts the event ids into sent and damaged.
 */
#include "platform/analytics/AnalyticsJson.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string_view>

namespace Platform {

namespace {

using Json = nlohmann::ordered_json;

// Writes compact JSON on one line. With the library's default handler, invalid UTF-8 would throw
// instead of being replaced.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string AnalyticsJson::Parameters(const AnalyticsParameters& params, std::string& error) {
    error.clear();
    Json object = Json::object();
    // Holds views into the keys of `params`, which outlives the set.
    std::set<std::string_view> seen;
    for (const AnalyticsParameter& param : params) {
        if (param.key.empty()) {
            error = "a parameter has an empty name";
            return {};
        }
        // A JSON object keeps one value per name; a repeat would silently overwrite the first.
        if (!seen.insert(param.key).second) {
            error = "the parameter '" + param.key + "' is given twice";
            return {};
        }
        std::visit([&](const auto& value) { object[param.key] = value; }, param.value);
    }
    return Dump(object);
}

AnalyticsJson::Batch AnalyticsJson::MakeBatch(const std::vector<OutboxEvent>& events) {
    Batch batch;
    Json array = Json::array();
    for (const OutboxEvent& event : events) {
        // With exceptions switched off, unparsable text gives a discarded value. Text such as
        // "[1]" parses but is not an object, so it counts as damaged too.
        Json params = Json::parse(event.params, nullptr, false);
        if (params.is_discarded() || !params.is_object()) {
            batch.damagedIds.push_back(event.id);
            continue;
        }
        Json item = Json::object();
        item["id"] = event.id;
        item["name"] = event.name;
        item["params"] = std::move(params);
        item["created_at"] = event.createdAt;
        array.push_back(std::move(item));
        batch.sentIds.push_back(event.id);
    }
    // When no event is usable the body is "[]", so callers should look at `sentIds` before
    // posting.
    batch.body = Dump(array);
    return batch;
}

std::string AnalyticsJson::IdList(const std::vector<std::int64_t>& ids) { return Dump(Json(ids)); }

std::string AnalyticsJson::DamagedEventLine(std::int64_t id, const std::string& database) {
    return "analytics event " + std::to_string(id) + " in " + database +
           " has params that are not a JSON object; dropped it";
}

}  // namespace Platform
