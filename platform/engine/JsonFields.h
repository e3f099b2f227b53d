#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <string>

namespace Platform {

/// Typed reads of one JSON object's fields, each reporting a missing or ill-typed field as one
/// content problem ("file: path.field: what (expected ...)") and leaving `out` unchanged.
/// `path` prefixes field names so nested objects read "wheel.endState.motorSpeed".
class JsonFields {
public:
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

    /// Reports a problem with `field` of this object.
    void Problem(const char* field, const std::string& what) const;
    std::string PathOf(const char* field) const;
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
    const nlohmann::json* Find(const char* field, bool required) const;

    const nlohmann::json& object;
    ContentReadContext& context;
    std::string path;
};

}  // namespace Platform
