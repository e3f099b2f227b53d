/*
 * Gives a finish tile its coin label, colour and flash, and records the tile on the player's wheel
 * when that wheel enters the trigger. The tile's own colour stays in startColor while the material
 * shows a blend of it and white, so a flash can be dropped at any moment and the colour restored.
 * The tile listens to PreReset from creation to destruction.
 */
#include "game/vehicles/FinishCoinCollectTile.h"

#include "game/vehicles/Character.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldGeometryBuilder.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

#include <string>

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

const int FinishCoinCollectTile::ColorID = Platform::Material::PropertyToID("_Color");

void FinishCoinCollectTile::OnCreate() {
    if (!renderer) {
        Platform::Refuse("FinishCoinCollectTile on '" + GetObject().GetName() + "'",
                         "it has no renderer assigned; it has no length and shows no colour.");
    }
    Events::PreReset += Callback<>::Bind<&FinishCoinCollectTile::OnPreReset>(this);
}

void FinishCoinCollectTile::OnDestroy() {
    Events::PreReset -= Callback<>::Bind<&FinishCoinCollectTile::OnPreReset>(this);
}

// Extents are half sizes, so an x extent of 1.25 gives a length of 2.5.
float FinishCoinCollectTile::GetLength() const { return renderer ? renderer->GetBounds().extents.x * 2.0f : 0.0f; }

void FinishCoinCollectTile::SetCoinsCount(int count) {
    coinsCount = count;
    const std::string label = std::to_string(count);
    for (Platform::Text* text : coinText) {
        if (!text) continue;
        text->SetText(label);
        if (!(labelFitWidth > 0.0f)) continue;
        const float width =
            Platform::TextLayout::GetPreferredWidth(*text) * Platform::WorldGeometryBuilder::WorldUnitsPerFontUnit;
        Platform::Vector3 scale = text->GetTransform().GetLocalScale();
        // A label 3 units wide with a fit width of 2 gets x scale 0.67. Writing 1 otherwise undoes
        // the squeeze left by a longer, earlier amount.
        scale.x = width > labelFitWidth ? labelFitWidth / width : 1.0f;
        text->GetTransform().SetLocalScale(scale);
    }
}

void FinishCoinCollectTile::SetColor(Platform::Color colour) {
    startColor = colour;
    InterpolateColor(0.0f);
}

Platform::Color FinishCoinCollectTile::GetShownColor() const {
    if (!renderer) return startColor;
    return renderer->GetMaterial(0).GetColor(ColorID);
}

void FinishCoinCollectTile::InterpolateColor(float value) {
    if (!renderer) return;
    renderer->GetMaterial(0).SetColor(
        ColorID, Platform::Color::Lerp(startColor, Platform::Color::White(), Platform::Mathf::Clamp01(value)));
}

void FinishCoinCollectTile::Animate() {
    Platform::TweenEngine& tweens = Tweens();
    // Both getters return fixed ends, so a flash starts from the tile's own colour whatever the
    // material shows at that moment.
    Platform::Tween toWhite =
        tweens.To([] { return 0.0f; }, [this](float v) { InterpolateColor(v); }, 1.0f, FlashHalfDuration);
    Platform::Tween back =
        tweens.To([] { return 1.0f; }, [this](float v) { InterpolateColor(v); }, 0.0f, FlashHalfDuration);
    Sequence({toWhite, back}).SetLoops(FlashCount);
}

void FinishCoinCollectTile::OnPreReset() {
    // The flash is stopped first, because a sequence still running would write over the restored
    // colour.
    KillSequences(false);
    SetColor(startColor);
}

void FinishCoinCollectTile::OnTriggerEnter2D(Platform::Collider2D& other) {
    Character* character = other.GetObject().GetComponent<Character>();
    // The null test matters when no player is published: two null pointers would compare equal and
    // the call would go through null.
    if (character && character == PlayerManager::GetPlayer()) character->SetFinishCoinCollectTile(this);
}

}  // namespace Velomire
