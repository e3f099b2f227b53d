#pragma once

#include "platform/engine/Color.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

/// How a surface is drawn: named colour properties ("_Color", "_ColorTop", ...) addressed by int
/// ids. A material is a plain value; renderers hold it through a shared pointer, so writing into a
/// shared material changes every renderer drawing with it, while a renderer's own instance (see
/// Renderer::GetMaterial) is a copy that changes alone. Main thread only.
class Material {
public:
    /// The id of a property name, the same for the same name for the whole process (the game keeps
    /// ids in class-level fields, so the registry is never reset). An empty name is an error: -1.
    static int PropertyToID(std::string_view propertyName);
    /// The name behind an id, for messages; "<unknown>" for an id never handed out.
    static std::string PropertyName(int id);
    /// The id of "_Color", the main colour that renderers tint with.
    static int ColorID();

    /// A material with "_Color" set to `color`.
    explicit Material(std::string name = "Material", Color color = Color::White());

    /// Name used in messages, e.g. "Road01"; renderer instances get " (Instance)" appended.
    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    /// Sets a colour property, adding it when the material does not have it yet. An id that
    /// PropertyToID never returned is refused with an error line.
    void SetColor(int propertyId, Color value);
    /// The colour of a property; a property the material lacks is an error line and gives black.
    Color GetColor(int propertyId) const;
    bool HasProperty(int propertyId) const;
    /// The main colour ("_Color").
    void SetColor(Color value) { SetColor(ColorID(), value); }
    Color GetColor() const { return GetColor(ColorID()); }

private:
    struct Property {
        int id;
        Color value;
    };

    static std::vector<std::string>& Registry();

    std::string name;
    std::vector<Property> colors;
};

}  // namespace Platform
