#pragma once

#include "framework/core/Base.h"

#include "platform/engine/Color.h"

#include <vector>

namespace Platform {
class Renderer;
class Text;
class Collider2D;
}  // namespace Platform

namespace Velomire {

/// One coin tile of the finish zone: its coin amount, its colour and its flash. When the player's
/// wheel enters the tile's trigger area the tile records itself on the wheel; the tile the wheel
/// last entered when it comes to rest awards its coins.
class FinishCoinCollectTile : public Quarnix::Core::Base {
public:
    /// Renderer property id of "_Color".
    static const int ColorID;
    /// Seconds of one half of a flash (to white, or back).
    static constexpr float FlashHalfDuration = 0.285f;
    /// Flashes per Animate.
    static constexpr int FlashCount = 4;

    /// Labels showing the coin amount; set by the template.
    std::vector<Platform::Text*> coinText;
    /// Widest a label may be drawn along its line, world units; a longer amount is drawn narrower
    /// (never shorter), so big digits stay on the tile's face. 0: as wide as it comes.
    float labelFitWidth = 0.0f;
    /// The tile's renderer: its world bounds give the length, its own first material is coloured.
    Platform::Renderer* renderer = nullptr;

    /// The tile's length along world x, world units: the full width of the renderer's bounds.
    float GetLength() const;
    /// Stores the coin amount and shows it as a plain decimal in every label, each fitted to
    /// labelFitWidth.
    void SetCoinsCount(int count);
    int GetCoinsCount() const { return coinsCount; }
    /// Stores the tile's own colour and shows it.
    void SetColor(Platform::Color colour) override;
    /// The tile's own colour.
    Platform::Color GetStartColor() const { return startColor; }
    /// The colour the tile shows now (its material's "_Color").
    Platform::Color GetShownColor() const;
    /// Flashes to white and back four times in 2.28 s, ending in the tile's own colour.
    void Animate();

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(Platform::Collider2D& other) override;

private:
    /// "_Color" = the own colour blended towards white by value (clamped to [0, 1]).
    void InterpolateColor(float value);
    void OnPreReset();

    int coinsCount = 0;
    Platform::Color startColor;
};

}  // namespace Velomire
