/*
 * Reads typed values out of one JSON object and reports each bad field to a ContentReadContext
 * under its full path. A reader looks its field up through Find, converts the value with a helper
 * that checks type and size, and hands it over only once it has passed. The readers that return
 * bool leave `out` untouched on failure, so a default placed there beforehand survives; they also
 * return false, without a report, for an absent optional field. Object and ObjectAt make nested
 * readers that share the context and extend the path.
 */
#include "platform/engine/JsonFields.h"

#include "platform/engine/Errors.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Platform {

namespace {

std::string Text(long long value) { return std::to_string(value); }

constexpr const char* AnyNumber = "a number such as 1.5";

// Takes "#rrggbb" or "#rrggbbaa", reading pair i from offset 1 + 2i. "#ff8000" gives 255, 128 and
// 0 while alpha keeps its preset 255, so the colour is about (1, 0.502, 0, 1). `out` is written
// only after every pair has parsed.
bool HexColour(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    unsigned channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        if (std::sscanf(text.c_str() + 1 + i * 2, "%2x", &value) != 1) return false;
        channels[i] = value;
    }
    out = {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
    return true;
}

}  // namespace

std::string JsonFields::FloatText(float value) {
    char buffer[64];
#ifdef __EMSCRIPTEN__
    // The web build's C++ library has no std::to_chars for floats: the fewest digits that read back
    // as the same float, as to_chars gives.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        // For 1.5 one digit prints "2", which does not read back, and two digits print "1.5",
        // which does. Nine digits are enough for every finite float. Infinity and NaN leave at
        // once, since NaN never equals itself.
        if (!std::isfinite(value) || std::strtof(buffer, nullptr) == value) break;
    }
    std::string text(buffer);
#else
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return nlohmann::json(value).dump();
    std::string text(buffer, end);
#endif
    // A whole value such as 3 prints bare and becomes "3.0", so it still reads as a decimal. Text
    // with a point or an exponent stays as it is, and "inf" and "nan" gain no suffix.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::optional<float> JsonFields::ToFloat(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    // Whole numbers arrive here too, as is_number covers both kinds. The size is judged as a
    // double, before narrowing: 1e39 is refused because FLT_MAX is about 3.4e38.
    const double d = v.get<double>();
    // A double beyond the float range would become infinity once stored.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<int> JsonFields::ToInt(const nlohmann::json& v) {
    // Unsigned values also answer true to is_number_integer, so they must be handled first. Read
    // as a signed 64-bit number, 18446744073709551615 would turn into -1 and pass the range test
    // below.
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
        return static_cast<int>(u);
    }
    if (!v.is_number_integer()) return std::nullopt;
    const std::int64_t i = v.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) return std::nullopt;
    return static_cast<int>(i);
}

// Call this only after ToFloat has refused `v`: a number that fits would also be described as "is
// not a number".
std::string JsonFields::NumberProblem(const nlohmann::json& v) {
    if (v.is_number() && !ToFloat(v)) return "is " + v.dump() + ", beyond what a float holds";
    return "is not a number";
}

// Reports every unknown key instead of stopping at the first. `prefix` is joined to the key as it
// is, so it must bring its own trailing dot. A value that is not an object passes silently.
void JsonFields::RejectUnknown(const nlohmann::json& object, ContentReadContext& context, const std::string& prefix,
                               std::initializer_list<const char*> allowed, const std::string& kind) {
    if (!object.is_object()) return;
    std::string list;
    for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (!known) context.Problem(prefix + key, "is not a field of " + kind + " (expected one of: " + list + ")");
    }
}

JsonFields::JsonFields(const nlohmann::json& o, ContentReadContext& c, std::string p)
    : object(o), context(c), path(std::move(p)) {}

// An empty path marks the outermost object, where the field's name stands alone. Inside "level",
// the field "walls" becomes "level.walls", and its element 2 "level.walls[2]".
std::string JsonFields::PathOf(const char* field) const { return path.empty() ? field : path + "." + field; }

std::string JsonFields::PathOf(const char* field, std::size_t index) const {
    return PathOf(field) + "[" + std::to_string(index) + "]";
}

void JsonFields::Problem(const char* field, const std::string& what) const { Report({field}, what); }

void JsonFields::Problem(const char* field, std::size_t index, const std::string& what) const {
    Report({field, index}, what);
}

void JsonFields::Report(const Place& place, const std::string& what) const {
    // The presence of an index decides the form, not its value, so the first element is still
    // named with "[0]".
    context.Problem(place.index ? PathOf(place.field, *place.index) : PathOf(place.field), what);
}

// A field set to null counts as present, here and in Find, so a reader complains about its type
// and not that it is missing.
bool JsonFields::Has(const char* field) const { return object.is_object() && object.contains(field); }

void JsonFields::Only(std::initializer_list<const char*> allowed, const std::string& kind) const {
    RejectUnknown(object, context, path.empty() ? path : path + ".", allowed, kind);
}

// nullptr means either absent or not a list. Only an absent optional field goes unreported.
const nlohmann::json* JsonFields::List(const char* field, const std::string& expected, bool required) const {
    const nlohmann::json* v = Find(field, required, expected);
    if (v && !v->is_array()) {
        Problem(field, "is not a list (expected " + expected + ")");
        return nullptr;
    }
    return v;
}

// The lookup behind all the field readers. Only a required field is reported when absent, and an
// `object` that is not a JSON object is treated as having no fields. The pointer refers into
// `object`, so it must not be used after that JSON changes or goes away.
const nlohmann::json* JsonFields::Find(const char* field, bool required, const std::string& expected) const {
    if (object.is_object()) {
        auto it = object.find(field);
        if (it != object.end()) return &*it;
    }
    if (required) Problem(field, expected.empty() ? "is missing" : "is missing (expected " + expected + ")");
    return nullptr;
}

// An index outside the list is a mistake in the calling code, not in the content, so it aborts
// instead of reporting a problem. Callers of IntAt, PointAt and ObjectAt must first check the list
// and its size, for instance through List.
const nlohmann::json& JsonFields::Element(const char* field, std::size_t index) const {
    const nlohmann::json* list = Find(field, false);
    if (!list || !list->is_array() || index >= list->size()) {
        Abort("JsonFields: element " + std::to_string(index) + " of " + PathOf(field) +
              " was read, but the list does not hold it");
    }
    return (*list)[index];
}

JsonFields JsonFields::Object(const char* field) const {
    const nlohmann::json* v = Find(field, true);
    if (v && !v->is_object()) {
        Problem(field, "is not an object (expected { ... })");
        v = nullptr;
    }
    // An empty object stands in for a missing or mistyped one, so the caller can go on reading
    // without a check. Each required field it then asks for is reported as missing too.
    static const nlohmann::json empty = nlohmann::json::object();
    return JsonFields(v ? *v : empty, context, PathOf(field));
}

std::optional<float> JsonFields::FloatValue(const nlohmann::json& v, const Place& place, const std::string& expected,
                                            const Range& range) const {
    const std::optional<float> value = ToFloat(v);
    if (!value) {
        Report(place, NumberProblem(v) + " (expected " + expected + ")");
        return std::nullopt;
    }
    if (!range.Holds(*value)) {
        // The range's own wording, if it has one, replaces `expected` here, but not in the report
        // above for a value that is no usable float.
        Report(place, "is " + v.dump() + " (expected " + (range.expected.empty() ? expected : range.expected) + ")");
        return std::nullopt;
    }
    return value;
}

std::optional<int> JsonFields::IntValue(const nlohmann::json& v, const Place& place, int min, int max,
                                        const std::string& expected) const {
    const std::optional<int> value = ToInt(v);
    if (!value || *value < min || *value > max) {
        // ToInt gives nothing for both a wrong type and an integer too big for int, and this test
        // tells them apart: 5000000000 is quoted as a number out of range, while 3.0, which JSON
        // stores as a decimal, "is not a whole number".
        Report(place, (v.is_number_integer() ? "is " + v.dump() : std::string("is not a whole number")) +
                          " (expected " + expected + ")");
        return std::nullopt;
    }
    return value;
}

std::optional<bool> JsonFields::BoolValue(const nlohmann::json& v, const Place& place,
                                          const std::string& expected) const {
    if (!v.is_boolean()) {
        Report(place, "is not true or false (expected " + expected + ")");
        return std::nullopt;
    }
    return v.get<bool>();
}

std::optional<Vector3> JsonFields::PointValue(const nlohmann::json& v, const Place& place, bool allowZ,
                                              const Range& range) const {
    const char* shape = allowZ ? "[x, y] or [x, y, z] in metres" : "[x, y] in metres";
    // The shape is checked before any coordinate is converted, which also keeps the loop below
    // within `axes` and `c`. A point of two numbers leaves z at 0.
    const bool numbers = v.is_array() && v.size() >= 2 && v.size() <= (allowZ ? 3u : 2u) &&
                         std::all_of(v.begin(), v.end(), [](const nlohmann::json& c) { return c.is_number(); });
    if (!numbers) {
        Report(place, std::string("is not a point (expected ") + shape + ")");
        return std::nullopt;
    }
    const std::string bounds = range.expected.empty() ? std::string(shape) : range.expected;
    static constexpr const char* axes[] = {"x", "y", "z"};
    float c[3] = {0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::optional<float> value = ToFloat(v[i]);
        if (!value || !range.Holds(*value)) {
            // Stops at the first bad coordinate, so one point gives at most one problem. [1, 1e39]
            // is reported as "y is 1e+39, beyond what a float holds", followed by the bounds.
            Report(place, std::string(axes[i]) + " " + (value ? "is " + v[i].dump() : NumberProblem(v[i])) +
                              " (expected " + bounds + ")");
            return std::nullopt;
        }
        c[i] = *value;
    }
    return Vector3{c[0], c[1], c[2]};
}

bool JsonFields::Float(const char* field, float& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    const std::optional<float> value = FloatValue(*v, Place{field}, AnyNumber, {});
    if (!value) return false;
    out = *value;
    return true;
}

bool JsonFields::Float(const char* field, float& out, float min, float max, bool required) const {
    // Reads into a local copy, so a number that converts but lies outside `min` to `max` (both
    // allowed) never reaches `out`.
    float value = out;
    if (!Float(field, value, required)) return false;
    if (value < min || value > max) {
        Problem(field, "is " + FloatText(value) + " (expected " + FloatText(min) + " to " + FloatText(max) + ")");
        return false;
    }
    out = value;
    return true;
}

bool JsonFields::Int(const char* field, int& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    // Tested apart from ToInt so that a decimal and an integer too large for int get different
    // messages.
    if (!v->is_number_integer()) {
        Problem(field, "is not a whole number (expected an integer such as 3)");
        return false;
    }
    const std::optional<int> value = ToInt(*v);
    if (!value) {
        Problem(field, "is " + v->dump() + ", beyond what a whole number field holds (expected " + Text(INT_MIN) +
                           " to " + Text(INT_MAX) + ")");
        return false;
    }
    out = *value;
    return true;
}

bool JsonFields::Int(const char* field, int& out, int min, int max, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    const std::optional<int> value =
        IntValue(*v, Place{field}, min, max, "a whole number from " + Text(min) + " to " + Text(max));
    if (!value) return false;
    out = *value;
    return true;
}

bool JsonFields::Bool(const char* field, bool& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    const std::optional<bool> value = BoolValue(*v, Place{field}, "a boolean");
    if (!value) return false;
    out = *value;
    return true;
}

bool JsonFields::String(const char* field, std::string& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    if (!v->is_string()) {
        Problem(field, "is not a string (expected text in quotes)");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

std::optional<float> JsonFields::Float(const char* field, const std::string& expected, const Range& range,
                                       std::optional<float> fallback) const {
    // Having a fallback is what makes the field optional. It covers absence only: a field that is
    // there but wrong is reported and gives nullopt, not the fallback.
    const nlohmann::json* v = Find(field, !fallback, expected);
    return v ? FloatValue(*v, Place{field}, expected, range) : fallback;
}

std::optional<int> JsonFields::Int(const char* field, int min, int max, const std::string& expected) const {
    const nlohmann::json* v = Find(field, true, expected);
    return v ? IntValue(*v, Place{field}, min, max, expected) : std::nullopt;
}

std::optional<bool> JsonFields::Bool(const char* field, const std::string& expected,
                                     std::optional<bool> fallback) const {
    // The fallback works as in the Float reader above: it stands for an absent field, never for a
    // bad one.
    const nlohmann::json* v = Find(field, !fallback, expected);
    return v ? BoolValue(*v, Place{field}, expected) : fallback;
}

std::optional<std::string> JsonFields::Name(const char* field, const std::string& expected) const {
    const nlohmann::json* v = Find(field, true, expected);
    if (!v) return std::nullopt;
    // The type test has to come first, since get_ref throws when the value is not a string. An
    // empty string is refused like a wrong type.
    if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
        Problem(field, "is not a name (expected " + expected + ")");
        return std::nullopt;
    }
    return v->get<std::string>();
}

std::optional<Vector3> JsonFields::Point(const char* field, bool allowZ, const std::string& expected,
                                         const Range& range) const {
    const nlohmann::json* v = Find(field, true, expected);
    return v ? PointValue(*v, Place{field}, allowZ, range) : std::nullopt;
}

std::optional<std::vector<Vector2>> JsonFields::Points(const char* field, std::size_t minimum,
                                                       const std::string& expected, const Range& range) const {
    const nlohmann::json* list = List(field, expected, true);
    if (!list) return std::nullopt;
    // Counts the raw elements before any is checked, so a list that is too short gives this one
    // problem and none about its points.
    if (list->size() < minimum) {
        Problem(field, "has " + std::to_string(list->size()) + " point" + (list->size() == 1 ? "" : "s") +
                           " (expected at least " + std::to_string(minimum) + ")");
        return std::nullopt;
    }
    std::vector<Vector2> points;
    bool good = true;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (const std::optional<Vector3> p = PointValue((*list)[i], Place{field, i}, false, range)) {
            points.push_back(p->XY());
        } else {
            // Carries on after a bad point so that one read reports them all, each under its own
            // index. The good points are then dropped, as a shortened list would shift the later
            // ones.
            good = false;
        }
    }
    if (!good) return std::nullopt;
    return points;
}

std::optional<int> JsonFields::IntAt(const char* field, std::size_t index, int min, int max,
                                     const std::string& expected) const {
    return IntValue(Element(field, index), Place{field, index}, min, max, expected);
}

std::optional<Vector3> JsonFields::PointAt(const char* field, std::size_t index, bool allowZ,
                                           const Range& range) const {
    return PointValue(Element(field, index), Place{field, index}, allowZ, range);
}

std::optional<JsonFields> JsonFields::ObjectAt(const char* field, std::size_t index,
                                               const std::string& expected) const {
    const nlohmann::json& element = Element(field, index);
    // Unlike Object, which hands back an empty reader, this returns nullopt, so the caller can
    // skip a bad element without a string of missing-field reports.
    if (!element.is_object()) {
        Problem(field, index, "is not an object (expected " + expected + ")");
        return std::nullopt;
    }
    return JsonFields(element, context, PathOf(field, index));
}

bool JsonFields::ToVec2(const nlohmann::json& v, Vector2& out) {
    Vector3 p;
    if (!v.is_array() || v.size() != 2 || !ToPoint(v, false, p)) return false;
    out = p.XY();
    return true;
}

// Checks like PointValue but reports nothing, leaving the message to Vec2 and Vec3. With `allowZ`,
// [1, 2] gives (1, 2, 0). `out` is set only when every coordinate has converted.
bool JsonFields::ToPoint(const nlohmann::json& v, bool allowZ, Vector3& out) {
    if (!v.is_array() || v.size() < 2 || v.size() > (allowZ ? 3u : 2u)) return false;
    float c[3] = {0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::optional<float> value = ToFloat(v[i]);
        if (!value) return false;
        c[i] = *value;
    }
    out = {c[0], c[1], c[2]};
    return true;
}

bool JsonFields::Vec2(const char* field, Vector2& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    if (!ToVec2(*v, out)) {
        Problem(field, "is not a pair of numbers (expected [x, y])");
        return false;
    }
    return true;
}

bool JsonFields::Vec3(const char* field, Vector3& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    // ToPoint would accept two numbers as well, so the exact size is tested here first.
    if (!v->is_array() || v->size() != 3 || !ToPoint(*v, true, out)) {
        Problem(field, "is not three numbers (expected [x, y, z])");
        return false;
    }
    return true;
}

bool JsonFields::Colour(const char* field, Color& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    if (v->is_string() && HexColour(v->get<std::string>(), out)) return true;
    if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
        // Starts at 1 so that a list of three channels is opaque. Channels collect here and not in
        // `out`, which a bad one would otherwise leave half written.
        float c[4] = {1, 1, 1, 1};
        bool ok = true;
        for (std::size_t i = 0; i < v->size(); ++i) {
            const std::optional<float> channel = ToFloat((*v)[i]);
            if (!channel || *channel < 0.0f || *channel > 1.0f)
                ok = false;
            else
                c[i] = *channel;
        }
        if (ok) {
            out = {c[0], c[1], c[2], c[3]};
            return true;
        }
    }
    // Every failure ends here, whether a malformed hex string, a wrong count or a channel outside
    // 0 to 1, so a bad colour gives exactly one problem.
    Problem(field, "is not a colour (expected [r, g, b] or [r, g, b, a] with values 0 to 1, or \"#rrggbb\")");
    return false;
}

}  // namespace Platform
