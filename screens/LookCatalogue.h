#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/Resources.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Velomire::UI {

/// What part of the player's wheel a look changes.
enum class LookKind { Tyre, Frame, Rider };

/// The tread drawn on a tyre look.
enum class Tread { Smooth, Blocks, Stripes };

/// One look of the garage, as assets/garage.json gives it. A look only repaints the player's
/// wheel and rider; it never changes physics.
struct Look {
    /// Letters a-z, digits and '_', e.g. "tyre_lava"; the store keeps ownership under "look.<id>".
    std::string id;
    /// The caption on its card, e.g. "LAVA".
    std::string name;
    LookKind kind = LookKind::Tyre;
    /// Coins it costs.
    int price = 0;
    /// Tyre: the rubber and the tread marks. Frame: the rim and the frame. Rider: the jersey and
    /// the helmet.
    Platform::Color first;
    Platform::Color second;
    /// Tyre only.
    Tread tread = Tread::Smooth;
};

/// The garage's looks (content kind "Garage", assets/garage.json). Without the file there is no
/// garage: the start screen shows no garage button.
struct LookCatalogue : Platform::DataAsset {
    /// Longest id and caption.
    static constexpr std::size_t MaxIdLength = 24;
    static constexpr std::size_t MaxNameLength = 12;
    /// Looks of one kind; a row of cards in the garage holds this many.
    static constexpr int MaxPerKind = 5;
    /// Dearest look: a little over the balance a season of wins earns.
    static constexpr int MaxPrice = 1000000;

    std::vector<Look> looks;

    /// The look with `id`, or nullptr.
    const Look* Find(const std::string& id) const;
    /// The kind's name in content and analytics: "tyre", "frame" or "rider".
    static const char* KindName(LookKind kind);

    static std::unique_ptr<Platform::DataAsset> Read(const nlohmann::json& json, Platform::ContentReadContext& context);
    /// The one catalogue of `resources`, or nullptr when the content has none.
    static const LookCatalogue* Find(const Platform::Resources& resources);
};

/// Registers the reader of content kind "Garage".
void RegisterLookContentKind(Platform::Resources& resources);
/// Checks, once everything is loaded, that there is at most one Garage file.
void CheckLookContent(const Platform::Resources& resources, Platform::ContentProblems& problems);

}  // namespace Velomire::UI
