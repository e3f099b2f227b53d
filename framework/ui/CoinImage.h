#pragma once

#include "framework/pool/PoolableElement.h"

namespace Quarnix::UI {

/// The coin icon that flies from a picked-up coin to the coin counter. It comes from the object
/// pools (its template is a coin icon in the pool configuration) and goes back after the flight.
class CoinImage : public Pool::PoolableElement {};

}  // namespace Quarnix::UI
