#pragma once

#include <array>
#include <string>
#include <typeindex>

namespace Platform {
class SceneObject;
}

namespace Velomire {

class LevelRoadBlock;

/// The one table of road-block kinds: every block number, the LevelRoadBlock class that gives it
/// a pool of its own, and whether its blocks carry loose pieces (and so a pose keeper).
class BlockKinds {
public:
    struct Kind {
        /// The number levels use for it, 1 to 18.
        int number;
        /// The LevelRoadBlock class of that number.
        std::type_index type;
        /// Whether its blocks carry loose physics pieces, restored on every reuse.
        bool carriesPieces;
        /// Adds that class's component to a template's root.
        LevelRoadBlock& (*addTo)(Platform::SceneObject& root);
    };

    static constexpr int First = 1;
    static constexpr int Last = 18;

    BlockKinds() = delete;

    /// The kind of block `number`, or nullptr when no block has that number.
    static const Kind* Find(long long number);
    /// Every kind, by number.
    static const std::array<Kind, Last>& All();
    /// "a block number from 1 to 18", for messages.
    static std::string Expected();
    /// The numbers that carry loose pieces, as text: "16 and 17".
    static std::string PieceCarriers();
};

}  // namespace Velomire
