#pragma once

#include "screens/LookCatalogue.h"
#include "screens/LookPainter.h"
#include "screens/LookShop.h"
#include "screens/Palette.h"

#include "framework/ui/CanvasElement.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform {
class Image;
class SceneObject;
class Text;
}  // namespace Platform

namespace Velomire::UI {

/// The garage: looks for the player's wheel bought with coins. Opened from the start screen's
/// garage button (it never starts the countdown) and left by its back button or the system Back.
/// It shows the wheel and rider as they would race, turning slowly, the coin balance, and one row
/// of cards per kind of look with its price, "OWNED" or "EQUIPPED". A tap on a card buys the look
/// when the coins suffice (it is worn at once), says how many coins are missing when they do not,
/// and wears or takes off an owned look. Worn looks are painted on the player's wheel at once and
/// at every reset.
class Garage : public Quarnix::UI::CanvasElement {
public:
    /// What one card shows.
    struct Card {
        const Look* look = nullptr;
        /// The card's plate; its rim turns gold while the look is worn.
        Platform::Image* plate = nullptr;
        /// Price, "OWNED" or "EQUIPPED".
        Platform::Text* status = nullptr;
    };

    /// The looks on sale; set by the builder before the screen is created.
    const LookCatalogue* catalogue = nullptr;
    /// One per look, in the catalogue's order.
    std::vector<Card> cards;
    /// The balance beside its coin.
    Platform::Text* balanceText = nullptr;
    /// What the last tap did ("NEED 120 MORE COINS").
    Platform::Text* messageText = nullptr;
    /// The preview's parts, painted like the wheel.
    Platform::Image* previewTyre = nullptr;
    std::vector<Platform::Image*> previewTreadMarks;
    Platform::Image* previewRim = nullptr;
    Platform::Image* previewFrame = nullptr;
    Platform::Image* previewJersey = nullptr;
    Platform::Image* previewHelmet = nullptr;
    /// Turns slowly while the garage is open.
    Platform::SceneObject* previewSpinner = nullptr;
    /// Degrees per second the preview wheel turns. Usually 40.
    float spinSpeed = 40.0f;

    /// The colours of the wheel as built, for parts that wear no look.
    Platform::Color builtTyre;
    Platform::Color builtRim;
    Platform::Color builtFrame;
    Platform::Color builtJersey;
    Platform::Color builtHelmet;

    /// Muted price colour when the balance is short, and the usual one.
    static constexpr Platform::Color PriceColour = Palette::kGold;
    static constexpr Platform::Color MutedPriceColour{0.55f, 0.56f, 0.6f, 1.0f};

    /// PreReset paints the wheel and closes the garage at once; CountdownStarted closes it.
    void Subscribe() override;
    void Unsubscribe() override;

    /// The start screen's garage button.
    void Open();
    /// The back button and the system Back.
    void Close();
    /// Shown or showing.
    bool IsOpen() const;
    /// A tap on the card of `index`.
    void OnCardClicked(int index);

    /// The shop the cards buy through; nullptr before the screen was created.
    LookShop* GetShop() { return shop.get(); }
    /// Paints the player's wheel with what is worn now.
    void PaintWheel();
    /// Every card, the balance and the preview, from the store.
    void Refresh();

    /// "NEED 120 MORE COINS" for 120.
    static std::string MissingText(int missing);

protected:
    void OnCreate() override;
    void OnStartShowing() override;
    void OnUpdate() override;

private:
    void OnPreReset();
    void OnCountdownStarted();
    void OnCoinsCountChanged();

    std::unique_ptr<LookShop> shop;
    std::unique_ptr<LookPainter> painter;
    float spinAngle = 0.0f;
};

}  // namespace Velomire::UI
