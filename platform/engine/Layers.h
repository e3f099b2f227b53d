#pragma once

#include <string_view>

namespace Platform {

/// Named object layers. The set is fixed: "Default" (0), "UI" (5), "Road" (8), "Wheel" (9).
/// The two racing wheels sit on "Wheel"; they race in separate depth lanes and never touch.
class Layers {
public:
    static constexpr int Default = 0;
    static constexpr int UI = 5;
    static constexpr int Road = 8;
    static constexpr int Wheel = 9;
    static constexpr int Count = 32;

    /// Layer index of a name, or -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    /// Name of a layer index, or an empty view for an unnamed one.
    static std::string_view LayerToName(int layer);
    /// Bit mask of one layer.
    static constexpr unsigned Mask(int layer) { return layer >= 0 && layer < Count ? (1u << layer) : 0u; }
};

}  // namespace Platform
