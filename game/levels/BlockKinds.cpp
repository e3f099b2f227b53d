/*
 * Builds the fixed table of road-block kinds once and answers lookups and message texts from it. A
 * template per class supplies both the type and the function that adds its component, so the two
 * cannot disagree within a row. Lookup goes by position, which works only while the rows stay in
 * number order without gaps.
 */
#include "game/levels/BlockKinds.h"

#include "game/levels/LevelRoadBlock1.h"
#include "game/levels/LevelRoadBlock10.h"
#include "game/levels/LevelRoadBlock11.h"
#include "game/levels/LevelRoadBlock12.h"
#include "game/levels/LevelRoadBlock13.h"
#include "game/levels/LevelRoadBlock14.h"
#include "game/levels/LevelRoadBlock15.h"
#include "game/levels/LevelRoadBlock16.h"
#include "game/levels/LevelRoadBlock17.h"
#include "game/levels/LevelRoadBlock18.h"
#include "game/levels/LevelRoadBlock2.h"
#include "game/levels/LevelRoadBlock3.h"
#include "game/levels/LevelRoadBlock4.h"
#include "game/levels/LevelRoadBlock5.h"
#include "game/levels/LevelRoadBlock6.h"
#include "game/levels/LevelRoadBlock7.h"
#include "game/levels/LevelRoadBlock8.h"
#include "game/levels/LevelRoadBlock9.h"

#include "platform/engine/SceneObject.h"

namespace Velomire {

namespace {

// Returns the base reference, so the functions for all block classes share one pointer type and
// fit the same table field.
template <typename T>
LevelRoadBlock& Add(Platform::SceneObject& root) {
    return root.AddComponent<T>();
}

template <typename T>
BlockKinds::Kind Row(int number, bool carriesPieces) {
    return {number, typeid(T), carriesPieces, &Add<T>};
}

}  // namespace

const std::array<BlockKinds::Kind, BlockKinds::Last>& BlockKinds::All() {
    // Built on the first call, so static initialisers in other source files can use the table
    // whatever order they run in.
    static const std::array<Kind, Last> kinds = {
        Row<LevelRoadBlock1>(1, false),   Row<LevelRoadBlock2>(2, false),   Row<LevelRoadBlock3>(3, false),
        Row<LevelRoadBlock4>(4, false),   Row<LevelRoadBlock5>(5, false),   Row<LevelRoadBlock6>(6, false),
        Row<LevelRoadBlock7>(7, false),   Row<LevelRoadBlock8>(8, false),   Row<LevelRoadBlock9>(9, false),
        Row<LevelRoadBlock10>(10, false), Row<LevelRoadBlock11>(11, false), Row<LevelRoadBlock12>(12, false),
        Row<LevelRoadBlock13>(13, false), Row<LevelRoadBlock14>(14, false), Row<LevelRoadBlock15>(15, false),
        Row<LevelRoadBlock16>(16, true),  Row<LevelRoadBlock17>(17, true),  Row<LevelRoadBlock18>(18, false),
    };
    return kinds;
}

const BlockKinds::Kind* BlockKinds::Find(long long number) {
    if (number < First || number > Last) return nullptr;
    // Number 1 is at index 0 and 18 at index 17; the range check comes before the cast, so no
    // large or negative value is narrowed.
    return &All()[static_cast<std::size_t>(number - First)];
}

std::string BlockKinds::Expected() {
    return "a block number from " + std::to_string(First) + " to " + std::to_string(Last);
}

std::string BlockKinds::PieceCarriers() {
    std::string out;
    int count = 0;
    // The total is needed first, to know which number is the last and takes " and ". With 16 and
    // 17, count is 2: the first adds "16", the second " and 17".
    for (const Kind& k : All()) count += k.carriesPieces ? 1 : 0;
    int seen = 0;
    for (const Kind& k : All()) {
        if (!k.carriesPieces) continue;
        ++seen;
        out += (seen == 1 ? "" : seen == count ? " and " : ", ") + std::to_string(k.number);
    }
    return out;
}

}  // namespace Velomire
