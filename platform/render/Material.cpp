/*
 * Keeps colour values under small integer ids that stand for property names. One process-wide list
 * of names backs every material: an id is the name's index in that list, so ids come out as 0, 1,
 * 2 in order of first request. Each material holds just the id and colour pairs set on it,
 * searched linearly, and the constructor puts in the main colour.
 */
#include "platform/render/Material.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"

#include <utility>

namespace Platform {

// The function-local static is built on first call, so static initialisers elsewhere can ask for
// ids before main. Removing or reordering entries would change what existing ids mean.
std::vector<std::string>& Material::Registry() {
    static std::vector<std::string> names;
    return names;
}

int Material::PropertyToID(std::string_view propertyName) {
    if (propertyName.empty()) {
        Refuse("Material::PropertyToID", "it was given an empty property name.");
        return -1;
    }
    std::vector<std::string>& names = Registry();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == propertyName) return static_cast<int>(i);
    }
    names.emplace_back(propertyName);
    return static_cast<int>(names.size()) - 1;
}

std::string Material::PropertyName(int id) {
    const std::vector<std::string>& names = Registry();
    if (id < 0 || static_cast<std::size_t>(id) >= names.size()) return "<unknown>";
    return names[static_cast<std::size_t>(id)];
}

int Material::ColorID() {
    static const int id = PropertyToID("_Color");
    return id;
}

Material::Material(std::string materialName, Color color) : name(std::move(materialName)) { SetColor(color); }

void Material::SetColor(int propertyId, Color value) {
    // Checks against the shared registry, not this material's own list: a known id that is new
    // here is appended below.
    if (propertyId < 0 || static_cast<std::size_t>(propertyId) >= Registry().size()) {
        Refuse("Material '" + name + "'", "SetColor with property id " + std::to_string(propertyId) +
                                              ", which Material::PropertyToID never handed out.");
        return;
    }
    for (Property& p : colors) {
        if (p.id == propertyId) {
            p.value = value;
            return;
        }
    }
    colors.push_back({propertyId, value});
}

Color Material::GetColor(int propertyId) const {
    for (const Property& p : colors) {
        if (p.id == propertyId) return p.value;
    }
    Refuse("Material '" + name + "'",
           "it has no colour property " + PropertyName(propertyId) + " (id " + std::to_string(propertyId) + ").");
    return Color::Black();
}

bool Material::HasProperty(int propertyId) const {
    for (const Property& p : colors) {
        if (p.id == propertyId) return true;
    }
    return false;
}

}  // namespace Platform
