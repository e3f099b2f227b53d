/*
 * Reads typed values out of one JSON object and reports what does not fit under the field's dotted
 * path. The typed readers look a field up with Find, check or convert it, and write the caller's
 * variable only on success, so a default placed there beforehand survives a failure. A false
 * return also covers an optional field that is absent, which is not reported.
 */
#include "platform/engine/JsonFields.h"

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

// Two hex digits make one channel, and alpha stays 255 when only six digits are given. "#ff8000"
// reads as 255, 128, 0, 255 and becomes about (1, 0.502, 0, 1). The result is written only after
// every pair has been read.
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
        // Nine significant digits are enough to tell any two floats apart, so the loop ends with
        // an exact match at the latest. Infinity and NaN stop it at once, as more digits would not
        // change their text.
        if (!std::isfinite(value) || std::strtof(buffer, nullptr) == value) break;
    }
    std::string text(buffer);
#else
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return nlohmann::json(value).dump();
    std::string text(buffer, end);
#endif
    // Keeps a whole value recognisable as a float: 3 becomes "3.0", while "0.5" and "1e+20" stay
    // as they are. The finite test keeps "inf" and "nan" from gaining a ".0".
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::optional<float> JsonFields::ToFloat(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // A double beyond the float range would become infinity once stored.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return std::nullopt;
    return static_cast<float>(d);
}

// Accepts only numbers the JSON library stores as integers, so 3.0 gives no value. Unsigned ones
// are compared before any conversion to a signed type, where 18446744073709551615 would turn into
// -1 and pass the range test.
std::optional<int> JsonFields::ToInt(const nlohmann::json& v) {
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

// Meant for a value that ToFloat has turned down: 1e39 is a number but above the float limit of
// about 3.4e38, so it gets a different message from text or a list.
std::string JsonFields::NumberProblem(const nlohmann::json& v) {
    if (v.is_number() && !ToFloat(v)) return "is " + v.dump() + ", beyond what a float holds";
    return "is not a number";
}

// The prefix must bring its own trailing dot, because the key is appended directly: "ball." and
// "radus" give "ball.radus". A value that is not an object is passed over without a report.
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

std::string JsonFields::PathOf(const char* field) const { return path.empty() ? field : path + "." + field; }

void JsonFields::Problem(const char* field, const std::string& what) const { context.Problem(PathOf(field), what); }

bool JsonFields::Has(const char* field) const { return object.is_object() && object.contains(field); }

void JsonFields::Only(std::initializer_list<const char*> allowed, const std::string& kind) const {
    // At the root the path is empty and no dot is added, so keys there are reported bare.
    RejectUnknown(object, context, path.empty() ? path : path + ".", allowed, kind);
}

const nlohmann::json* JsonFields::List(const char* field, const std::string& expected, bool required) const {
    // Looked up as optional even when it is required, so that the message below can also say what
    // kind of list was expected.
    const nlohmann::json* v = Find(field, false);
    if (!v) {
        if (required) Problem(field, "is missing (expected " + expected + ")");
        return nullptr;
    }
    if (!v->is_array()) {
        Problem(field, "is not a list (expected " + expected + ")");
        return nullptr;
    }
    return v;
}

// A field holding JSON null counts as present, so it goes on to fail the caller's type check. If
// the value being read is not an object, every field counts as missing.
const nlohmann::json* JsonFields::Find(const char* field, bool required) const {
    if (object.is_object()) {
        auto it = object.find(field);
        if (it != object.end()) return &*it;
    }
    if (required) Problem(field, "is missing");
    return nullptr;
}

JsonFields JsonFields::Object(const char* field) const {
    const nlohmann::json* v = Find(field, true);
    if (v && !v->is_object()) {
        Problem(field, "is not an object (expected { ... })");
        v = nullptr;
    }
    // A missing or mistyped object is read as this shared empty one, so callers can go on without
    // a null check. Required fields read from it are then reported as missing too. Being static,
    // it outlives the reader returned below.
    static const nlohmann::json empty = nlohmann::json::object();
    return JsonFields(v ? *v : empty, context, PathOf(field));
}

bool JsonFields::Float(const char* field, float& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    const std::optional<float> value = ToFloat(*v);
    if (!value) {
        Problem(field, NumberProblem(*v) + " (expected a number such as 1.5)");
        return false;
    }
    out = *value;
    return true;
}

bool JsonFields::Float(const char* field, float& out, float min, float max, bool required) const {
    // Read into a local first, so that a number outside the range never reaches the caller. Both
    // limits are allowed values. With limits 0 and 1, a field of 1.5 is reported as "is 1.5
    // (expected 0.0 to 1.0)".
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
    // Tested apart from ToInt, which gives no value both for a fraction and for an integer that is
    // too large. The two cases get different messages.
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
    // Calls ToInt directly rather than the overload above, so a value too large for an int is
    // still reported with this field's own limits.
    const std::optional<int> value = ToInt(*v);
    if (!value || *value < min || *value > max) {
        Problem(field, (v->is_number_integer() ? "is " + v->dump() : std::string("is not a whole number")) +
                           " (expected a whole number from " + Text(min) + " to " + Text(max) + ")");
        return false;
    }
    out = *value;
    return true;
}

bool JsonFields::Bool(const char* field, bool& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    // The numbers 0 and 1 are refused as well; nothing is converted to a boolean.
    if (!v->is_boolean()) {
        Problem(field, "is not true or false (expected a boolean)");
        return false;
    }
    out = v->get<bool>();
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

bool JsonFields::ToVec2(const nlohmann::json& v, Vector2& out) {
    Vector3 p;
    if (!v.is_array() || v.size() != 2 || !ToPoint(v, false, p)) return false;
    out = p.XY();
    return true;
}

// Takes two numbers, or three when z is allowed, and a z left out becomes 0: [1, 2] gives (1, 2,
// 0). One bad element fails the whole point and leaves the output untouched.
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
    // The size is tested here because ToPoint would also accept a pair and fill in z as 0.
    if (!v->is_array() || v->size() != 3 || !ToPoint(*v, true, out)) {
        Problem(field, "is not three numbers (expected [x, y, z])");
        return false;
    }
    return true;
}

bool JsonFields::Colour(const char* field, Color& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    // A string that is not a valid hex colour falls through to the shared message at the end.
    // Eight digits, with alpha last, are accepted too.
    if (v->is_string() && HexColour(v->get<std::string>(), out)) return true;
    if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
        // Starts at 1 so that a list of three channels comes out opaque: [1, 0.5, 0] gives alpha
        // 1. A channel outside 0 to 1 is refused rather than clamped.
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
    Problem(field, "is not a colour (expected [r, g, b] or [r, g, b, a] with values 0 to 1, or \"#rrggbb\")");
    return false;
}

}  // namespace Platform
