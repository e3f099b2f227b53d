/*
 * Maps layer names to indices and back with two hand-written lists over the same four constants,
 * so a new layer must be added to both. Name matching is exact and case-sensitive.
 */
#include "platform/engine/Layers.h"

namespace Platform {

int Layers::NameToLayer(std::string_view name) {
    if (name == "Default") return Default;
    if (name == "UI") return UI;
    if (name == "Road") return Road;
    if (name == "Wheel") return Wheel;
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    switch (layer) {
        case Default:
            return "Default";
        case UI:
            return "UI";
        case Road:
            return "Road";
        case Wheel:
            return "Wheel";
        default:
            return {};
    }
}

}  // namespace Platform
