#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Platform {

/// Typed reads of one JSON object's fields, each reporting a missing or ill-typed field as one
/// content problem ("file: path.field: what (expected ...)") and leaving `out` unchanged.
/// `path` prefixes field names so nested objects read "wheel.endState.motorSpeed".
class JsonFields {
public:
    JsonFields(const nlohmann::json& object, ContentReadContext& context, std::string path = {});

    /// Whether the field is present.
    bool Has(const char* field) const;
    /// The nested object `field`, or a problem and an empty object.
    JsonFields Object(const char* field) const;

    bool Float(const char* field, float& out, bool required = true) const;
    /// A float within [min, max].
    bool Float(const char* field, float& out, float min, float max, bool required = true) const;
    bool Int(const char* field, int& out, bool required = true) const;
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

private:
    const nlohmann::json* Find(const char* field, bool required) const;

    nlohmann::json object;
    ContentReadContext& context;
    std::string path;
};

}  // namespace Platform
