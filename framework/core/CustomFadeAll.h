#pragma once

#include "platform/engine/SceneObject.h"

namespace Quarnix::Core {

/// Marks an interface element whose alpha FadeAll sets to `fade` instead of the asked-for alpha
/// (a panel background that stays half see-through while its content fades in).
class CustomFadeAll : public Platform::Component {
public:
    /// The alpha FadeAll gives this object's image and text. Usually 0.5-0.8.
    float fade = 1.0f;
};

}  // namespace Quarnix::Core
