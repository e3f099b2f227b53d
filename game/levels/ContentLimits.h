#pragma once

namespace Velomire {

/// Caps the content checker puts on what one file may ask for. Each is far above what a real
/// level uses (the shipped blocks carry up to 17 coins, the levels 8 blocks, the finish 0 m), yet
/// low enough that a level at every cap still boots in well under a second and ends.
struct ContentLimits {
    /// Coin spawners one road block or track may place, rows counted coin by coin.
    static constexpr int MaxCoinsPerBlock = 200;
    /// Road blocks one level may chain.
    static constexpr int MaxBlocksPerLevel = 100;
    /// The most the finish may lie beyond (or before) the end of the track, metres.
    static constexpr float MaxFinishLength = 1000.0f;
};

}  // namespace Velomire
