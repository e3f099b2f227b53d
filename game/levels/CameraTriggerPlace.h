#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace Velomire {

/// Marks a place on the track where the camera changes its framing. The object carries a 2D
/// trigger box; the camera code finds these places and attaches its own trigger behaviour.
class CameraTriggerPlace : public Platform::Component {
public:
    /// The camera framing to change to, by name, e.g. "jump".
    std::string stateName;
};

}  // namespace Velomire
