#pragma once

namespace Quarnix::Core {

/// Marks a class whose class-level initialisation runs at start-up (AutoLoader).
class IAutoLoadable {
public:
    virtual ~IAutoLoadable() = default;
};

}  // namespace Quarnix::Core
