#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

/// The bounds a number keeps, checked after its type. A number past them is refused as
/// "is 11 (expected <expected>)", quoted as the file writes it, where `expected` says the bounds
/// in words ("0 to 10"); left empty, the read's own words stand there.
struct JsonRange {
    float min = std::numeric_limits<float>::lowest();
    float max = std::numeric_limits<float>::max();
    /// Whether `min` itself lies outside, as for "above 0".
    bool aboveMin = false;
    std::string expected = {};
    bool Holds(float value) const { return (aboveMin ? value > min : value >= min) && value <= max; }
};

/// Typed reads of one JSON object's fields and of its lists' elements, each reporting a missing,
/// ill-typed or out-of-bounds value as one content problem ("file: path.field: what (expected
/// ...)"): a read into `out` then leaves it unchanged, a read that gives an optional gives nothing.
/// `path` prefixes field names so nested objects read "wheel.endState.motorSpeed".
class JsonFields {
public:
    using Range = JsonRange;

    /// Reads `object` in place: it must outlive these fields. A document can nest thousands of
    /// levels deep, and copying it would recurse once per level.
    JsonFields(const nlohmann::json& object, ContentReadContext& context, std::string path = {});
    JsonFields(nlohmann::json&& object, ContentReadContext& context, std::string path = {}) = delete;

    /// Whether the field is present.
    bool Has(const char* field) const;
    /// Reports every field not in `allowed` as "is not a field of `kind` (expected one of: ...)".
    void Only(std::initializer_list<const char*> allowed, const std::string& kind) const;
    /// The list `field`, or nullptr: absent (a problem only when required) or not a list (a problem).
    const nlohmann::json* List(const char* field, const std::string& expected, bool required = false) const;
    /// The nested object `field`, or a problem and an empty object.
    JsonFields Object(const char* field) const;

    bool Float(const char* field, float& out, bool required = true) const;
    /// A float within [min, max].
    bool Float(const char* field, float& out, float min, float max, bool required = true) const;
    /// A whole number that fits an int; 4294967356 is refused, never wrapped to 60.
    bool Int(const char* field, int& out, bool required = true) const;
    /// A whole number within [min, max].
    bool Int(const char* field, int& out, int min, int max, bool required = true) const;
    bool Bool(const char* field, bool& out, bool required = true) const;
    bool String(const char* field, std::string& out, bool required = true) const;
    /// [x, y]
    bool Vec2(const char* field, Vector2& out, bool required = true) const;
    /// [x, y, z]
    bool Vec3(const char* field, Vector3& out, bool required = true) const;
    /// [r, g, b] or [r, g, b, a], each 0..1, or "#rrggbb" / "#rrggbbaa".
    bool Colour(const char* field, Color& out, bool required = true) const;

    // Reads that say what belongs in the field: every problem line they report ends with
    // "(expected <expected>)", as "is missing (expected the left edge, block-local x)". Each gives
    // the value, or nothing after one problem line; a field left out gives `fallback` where the
    // read takes one and it is given, else it is missing.

    std::optional<float> Float(const char* field, const std::string& expected, const Range& range = {},
                               std::optional<float> fallback = std::nullopt) const;
    /// A whole number from `min` to `max`; 4294967356 is refused, never wrapped to 60.
    std::optional<int> Int(const char* field, int min, int max, const std::string& expected) const;
    std::optional<bool> Bool(const char* field, const std::string& expected,
                             std::optional<bool> fallback = std::nullopt) const;
    /// Text that is not empty, such as a template's name.
    std::optional<std::string> Name(const char* field, const std::string& expected) const;
    /// [x, y], or [x, y, z] when `allowZ` (z 0 when left out), each coordinate within `range`;
    /// one out of it is said as "x is 1e+20 (expected <range.expected>)".
    std::optional<Vector3> Point(const char* field, bool allowZ, const std::string& expected,
                                 const Range& range = {}) const;
    /// A list of at least `minimum` points [x, y], each as Point reads one; every point that is
    /// not one is a problem of its own ("points[2]: is not a point ...").
    std::optional<std::vector<Vector2>> Points(const char* field, std::size_t minimum, const std::string& expected,
                                               const Range& range = {}) const;

    // Elements of a list field that List gave, each named "field[index]" in its problem lines.

    /// Element `index` as a whole number from `min` to `max`, read as Int reads a field.
    std::optional<int> IntAt(const char* field, std::size_t index, int min, int max, const std::string& expected) const;
    /// Element `index` as a point, read as Point reads a field.
    std::optional<Vector3> PointAt(const char* field, std::size_t index, bool allowZ, const Range& range = {}) const;
    /// The fields of element `index`, or a problem "is not an object (expected <expected>)" and nothing.
    std::optional<JsonFields> ObjectAt(const char* field, std::size_t index, const std::string& expected) const;

    /// Reports a problem with `field` of this object.
    void Problem(const char* field, const std::string& what) const;
    /// Reports a problem with element `index` of the list `field`.
    void Problem(const char* field, std::size_t index, const std::string& what) const;
    std::string PathOf(const char* field) const;
    /// "field[index]" under this object's path.
    std::string PathOf(const char* field, std::size_t index) const;
    const nlohmann::json& Json() const { return object; }
    ContentReadContext& Context() const { return context; }

    /// Reads [x, y] from a JSON value (an element of an array); false if it is not one.
    static bool ToVec2(const nlohmann::json& value, Vector2& out);
    /// Reads [x, y] or, when `allowZ`, [x, y, z] (z 0 when left out); false if it is neither.
    static bool ToPoint(const nlohmann::json& value, bool allowZ, Vector3& out);
    /// The value as a float when it is a number a float holds finitely (1e300 is not), else nothing.
    static std::optional<float> ToFloat(const nlohmann::json& value);
    /// The value as an int when it is a whole number an int holds, else nothing.
    static std::optional<int> ToInt(const nlohmann::json& value);
    /// Reports, through `context`, every key of `object` not in `allowed`; `prefix` goes before
    /// each key ("road[0]."), `kind` names what the object is ("a road surface").
    static void RejectUnknown(const nlohmann::json& object, ContentReadContext& context, const std::string& prefix,
                              std::initializer_list<const char*> allowed, const std::string& kind);
    /// The shortest text that reads back as the same float ("0.01", not 0.009999999776482582), with
    /// ".0" on whole numbers as JSON writes them.
    static std::string FloatText(float value);
    /// What a number's problem is: "is not a number", or "is 1e+300, beyond what a float holds".
    static std::string NumberProblem(const nlohmann::json& value);

private:
    /// The field, or nullptr: left out, which is a problem when `required` ("is missing", with
    /// "(expected <expected>)" after it when there are words to say).
    const nlohmann::json* Find(const char* field, bool required, const std::string& expected = {}) const;
    /// Element `index` of the list `field`, which the caller got from List.
    const nlohmann::json& Element(const char* field, std::size_t index) const;

    /// Where a value stands: field `field` of this object, or element `index` of that list. Spelled
    /// out as a path only when a problem is said of it.
    struct Place {
        const char* field;
        std::optional<std::size_t> index = std::nullopt;
    };
    void Report(const Place& place, const std::string& what) const;

    // The checks of one value, whose problems are said of `place`.
    std::optional<float> FloatValue(const nlohmann::json& value, const Place& place, const std::string& expected,
                                    const Range& range) const;
    std::optional<int> IntValue(const nlohmann::json& value, const Place& place, int min, int max,
                                const std::string& expected) const;
    std::optional<bool> BoolValue(const nlohmann::json& value, const Place& place, const std::string& expected) const;
    std::optional<Vector3> PointValue(const nlohmann::json& value, const Place& place, bool allowZ,
                                      const Range& range) const;

    const nlohmann::json& object;
    ContentReadContext& context;
    std::string path;
};

}  // namespace Platform
