#include "platform/engine/JsonFields.h"

#include <cmath>
#include <cstdio>

namespace Platform {

namespace {

bool IsNumber(const nlohmann::json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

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

JsonFields::JsonFields(const nlohmann::json& o, ContentReadContext& c, std::string p)
    : object(o), context(c), path(std::move(p)) {}

std::string JsonFields::PathOf(const char* field) const { return path.empty() ? field : path + "." + field; }

void JsonFields::Problem(const char* field, const std::string& what) const { context.Problem(PathOf(field), what); }

bool JsonFields::Has(const char* field) const { return object.is_object() && object.contains(field); }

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
    return JsonFields(v ? *v : nlohmann::json::object(), context, PathOf(field));
}

bool JsonFields::Float(const char* field, float& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    if (!IsNumber(*v)) {
        Problem(field, "is not a number (expected a number such as 1.5)");
        return false;
    }
    out = v->get<float>();
    return true;
}

bool JsonFields::Float(const char* field, float& out, float min, float max, bool required) const {
    float value = out;
    if (!Float(field, value, required)) return false;
    if (value < min || value > max) {
        Problem(field, "is " + nlohmann::json(value).dump() + " (expected " + nlohmann::json(min).dump() + " to " +
                           nlohmann::json(max).dump() + ")");
        return false;
    }
    out = value;
    return true;
}

bool JsonFields::Int(const char* field, int& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    if (!v->is_number_integer()) {
        Problem(field, "is not a whole number (expected an integer such as 3)");
        return false;
    }
    out = v->get<int>();
    return true;
}

bool JsonFields::Bool(const char* field, bool& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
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
    if (!v.is_array() || v.size() != 2 || !IsNumber(v[0]) || !IsNumber(v[1])) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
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
    if (!v->is_array() || v->size() != 3 || !IsNumber((*v)[0]) || !IsNumber((*v)[1]) || !IsNumber((*v)[2])) {
        Problem(field, "is not three numbers (expected [x, y, z])");
        return false;
    }
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    return true;
}

bool JsonFields::Colour(const char* field, Color& out, bool required) const {
    const nlohmann::json* v = Find(field, required);
    if (!v) return false;
    if (v->is_string() && HexColour(v->get<std::string>(), out)) return true;
    if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        bool ok = true;
        for (std::size_t i = 0; i < v->size(); ++i) {
            if (!IsNumber((*v)[i]) || (*v)[i].get<float>() < 0.0f || (*v)[i].get<float>() > 1.0f)
                ok = false;
            else
                c[i] = (*v)[i].get<float>();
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
