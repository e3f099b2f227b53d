#pragma once

#include "framework/core/Base.h"
#include "framework/ui/CanvasElement.h"

namespace Platform {
class Image;
class Text;
}  // namespace Platform

namespace Velomire::UI {

/// The coin counter: the stored coin total, shown from every reset until the player's wheel
/// reaches the finish. It pulses when the total changes and flies a pooled coin icon from each
/// picked-up coin to its own icon. A change while it is hidden still updates the text and width.
class Coins : public Quarnix::UI::CanvasElement {
public:
    /// The counter's frame; it pulses.
    Quarnix::Core::Base* holder = nullptr;
    /// The coin total.
    Platform::Text* text = nullptr;
    /// The counter's background; its width follows the text.
    Platform::Image* holderImage = nullptr;
    /// The counter's coin icon; the flying coins head for it.
    Platform::Image* coinImage = nullptr;
    /// Width added to the text's preferred width to size the background, canvas units.
    float extendSize = 0.0f;

    /// PlayerReachedFinish hides; Reset shows; CoinsCountChanged refreshes and pulses; CoinPickUp
    /// flies an icon.
    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnReset();
    void OnCoinsCountChanged();
    void OnCoinPickUp(Quarnix::Core::Base* coin);
    void Refresh();
    void Pulse();
};

}  // namespace Velomire::UI
