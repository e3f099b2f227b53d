/*
 * Creates the four shared road materials with their starting colours; marked is white because the
 * material colour multiplies the vertex colours, so painted stretches keep exactly the colours
 * their meshes carry.
 */
#include "game/levels/RoadMaterials.h"

#include "platform/render/Material.h"

namespace Velomire {

RoadMaterials::RoadMaterials()
    : road01(std::make_shared<Platform::Material>("Road01", Platform::Color(0.45f, 0.45f, 0.5f, 1.0f))),
      road02(std::make_shared<Platform::Material>("Road02", Platform::Color(0.7f, 0.7f, 0.75f, 1.0f))),
      marked(std::make_shared<Platform::Material>("RoadMarked", Platform::Color::White())),
      pieces(std::make_shared<Platform::Material>("Pieces", Platform::Color(0.6f, 0.4f, 0.2f, 1.0f))) {
    name = "RoadMaterials";
    source = "code";
}

}  // namespace Velomire
