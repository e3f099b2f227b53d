#include "game/levels/Level.h"

#include "framework/utils/ExlusiveRandom.h"

#include "platform/engine/Random.h"

#include <span>

namespace Velomire {

void Level::OnValidate() {
    if (!generate) return;
    generate = false;
    Quarnix::Utils::ExlusiveRandom<int> picker{std::span<const int>(DrawableBlocks)};
    std::vector<int> drawn;
    // The bound is drawn anew before each addition, so the list ends with 6 or 7 numbers.
    while (static_cast<int>(drawn.size()) < Platform::Random::Range(6, 8)) drawn.push_back(picker.GetNext());
    blocks.clear();
    blocks.push_back(1);
    blocks.insert(blocks.end(), drawn.begin(), drawn.end());
}

}  // namespace Velomire
