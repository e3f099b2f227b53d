/*
 * Chooses a colour scheme on each Reset event and writes its five colours into shared render
 * state. OnCreate reports what is not set up and subscribes; from then on OnReset asks
 * LevelsManager for the level, ShemeIndex turns it into a list position, and SetColorSheme does
 * the writing. No level or scheme is remembered between resets, so each one works out its choice
 * afresh.
 */
#include "game/camera/ColorShemeManager.h"

#include "game/camera/ColorSheme.h"
#include "game/levels/LevelsManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

#include <string>

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

const int ColorShemeManager::ColorID = Platform::Material::PropertyToID("_Color");
const int ColorShemeManager::TopColorID = Platform::Material::PropertyToID("_ColorTop");
const int ColorShemeManager::BottomColorID = Platform::Material::PropertyToID("_ColorBot");

// With four schemes, levels 1 and 2 give 0, levels 3 to 5 give 1, and level 12 gives 12 / 3 = 4,
// then 4 % 4 = 0, the first scheme again.
int ColorShemeManager::ShemeIndex(int level, int count) {
    if (count <= 0) return 0;
    // Truncating division, then a modulo that stays non-negative for a level below zero.
    const int index = (level / 3) % count;
    // For level -3 and four schemes the remainder is -1, which becomes 3.
    return index < 0 ? index + count : index;
}

void ColorShemeManager::OnCreate() {
    std::string missing;
    if (!road01) missing += " road01";
    if (!road02) missing += " road02";
    if (!gradient) missing += " gradient";
    if (!missing.empty()) {
        Platform::Refuse("ColorShemeManager on '" + GetObject().GetName() + "'",
                         "it has no material for:" + missing + "; those colours are not applied.");
    }
    if (shemes.empty()) {
        Platform::Refuse("ColorShemeManager on '" + GetObject().GetName() + "'",
                         "it has no colour schemes (expected at least one ColorSheme in assets/schemes/); "
                         "levels keep their current colours.");
    }
    if (!GetScene().FindSystem<Platform::RenderSettings>()) {
        Platform::Refuse("ColorShemeManager on '" + GetObject().GetName() + "'",
                         "it finds no RenderSettings in the scene; the fog colour is not applied.");
    }
    Events::Reset += Callback<>::Bind<&ColorShemeManager::OnReset>(this);
}

void ColorShemeManager::OnDestroy() { Events::Reset -= Callback<>::Bind<&ColorShemeManager::OnReset>(this); }

void ColorShemeManager::OnReset() {
    // ShemeIndex answers 0 for an empty list too, so without this return shemes[0] would be read
    // past the end.
    if (shemes.empty()) return;
    const int index = ShemeIndex(LevelsManager::GetLevel(), static_cast<int>(shemes.size()));
    // A null entry leaves the previous colours in place.
    if (const ColorSheme* sheme = shemes[static_cast<std::size_t>(index)]) SetColorSheme(*sheme);
}

// Each target is tested on its own, so a missing material or RenderSettings costs only its own
// colours.
void ColorShemeManager::SetColorSheme(const ColorSheme& sheme) {
    if (road01) road01->SetColor(ColorID, sheme.road01Color);
    if (road02) road02->SetColor(ColorID, sheme.road02Color);
    if (gradient) {
        gradient->SetColor(TopColorID, sheme.gradientTopColor);
        gradient->SetColor(BottomColorID, sheme.gradientBottomColor);
    }
    if (auto* settings = GetScene().FindSystem<Platform::RenderSettings>()) settings->SetFogColor(sheme.fogColor);
}

}  // namespace Velomire
