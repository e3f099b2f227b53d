#pragma once

#include "platform/engine/DataAsset.h"

namespace Quarnix::Scriptable {

/// Base of the data assets registered at start-up, one per concrete type.
class AutoLoadableScriptable : public Platform::DataAsset {};

}  // namespace Quarnix::Scriptable
