/*
 * Runs a screen of look cards on top of a LookShop, which answers for ownership, and a
 * LookPainter, which colours the player's wheel. Creation builds both, so the catalogue must be
 * set before it. A tap asks the shop to buy or toggle a look, and the shop's change callback
 * repaints the wheel and the visible screen. Refresh derives the balance, cards and preview from
 * the shop and the coin count each time, so the widgets hold no state of their own.
 */
#include "screens/Garage.h"

#include "screens/Palette.h"

#include "game/economy/CoinsManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Velomire::UI {

namespace {

using Palette::kWhite;
using Quarnix::Callback;
using Quarnix::Events;

constexpr Platform::Color kWornRim = Palette::kGold;
constexpr Platform::Color kWornText{0.3f, 0.85f, 0.5f, 1.0f};

void Tint(Platform::Image* image, Platform::Color colour) {
    if (image) image->SetColor(colour);
}

}  // namespace

void Garage::OnCreate() {
    CanvasElement::OnCreate();
    // An existing shop means this setup has already run. Without a catalogue the shop stays null,
    // and PaintWheel, OnCardClicked and Refresh then do nothing.
    if (!catalogue || shop) return;
    shop = std::make_unique<LookShop>(*catalogue);
    // The wheel is repainted even while the garage is hidden, but the cards only while they are
    // active. The shop belongs to this screen, which keeps the captured pointer valid for as long
    // as the shop exists.
    shop->onChange = [this] {
        PaintWheel();
        if (GetObject().IsActiveInHierarchy()) Refresh();
    };
    Character* player = PlayerManager::GetPlayer();
    // Without a player the shop still works and the cards can be used; only the painter is absent,
    // and PaintWheel checks for that.
    if (!player) return;
    painter = std::make_unique<LookPainter>(player->GetObject());
    const LookPainter::BuiltColours built = painter->GetBuilt();
    // Refresh falls back on these five colours for preview parts that wear no look.
    builtTyre = built.tyre;
    builtRim = built.rim;
    builtFrame = built.frame;
    builtJersey = built.jersey;
    builtHelmet = built.helmet;
    PaintWheel();
}

void Garage::Subscribe() {
    Events::PreReset += Callback<>::Bind<&Garage::OnPreReset>(this);
    Events::CountdownStarted += Callback<>::Bind<&Garage::OnCountdownStarted>(this);
    Events::CoinsCountChanged += Callback<>::Bind<&Garage::OnCoinsCountChanged>(this);
}

void Garage::Unsubscribe() {
    Events::PreReset -= Callback<>::Bind<&Garage::OnPreReset>(this);
    Events::CountdownStarted -= Callback<>::Bind<&Garage::OnCountdownStarted>(this);
    Events::CoinsCountChanged -= Callback<>::Bind<&Garage::OnCoinsCountChanged>(this);
}

void Garage::Open() { Show(); }

void Garage::Close() { Hide(); }

bool Garage::IsOpen() const { return GetState() == State::Showing || GetState() == State::Shown; }

void Garage::OnPreReset() {
    PaintWheel();
    InstantHide();
}

void Garage::OnCountdownStarted() { Hide(); }

void Garage::OnCoinsCountChanged() {
    // Changes while hidden can be ignored, because OnStartShowing refreshes everything before the
    // next visit.
    if (GetObject().IsActiveInHierarchy()) Refresh();
}

void Garage::PaintWheel() {
    if (painter && shop) painter->Apply(*shop);
}

void Garage::OnStartShowing() {
    // Clears what the last tap of an earlier visit left behind.
    if (messageText) messageText->SetText("");
    Refresh();
}

void Garage::OnUpdate() {
    if (!previewSpinner) return;
    // Unscaled time keeps the turn independent of the game's time scale. At 40 degrees per second
    // a full turn takes 9 s.
    spinAngle -= spinSpeed * GetScene().GetTime().unscaledDeltaTime;
    // Wrapping keeps the angle small, so a long visit does not cost float precision: -360.5
    // becomes -0.5, which is the same pose.
    if (spinAngle <= -360.0f) spinAngle += 360.0f;
    previewSpinner->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, spinAngle});
}

std::string Garage::MissingText(int missing) { return "NEED " + std::to_string(missing) + " MORE COINS"; }

void Garage::OnCardClicked(int index) {
    if (!shop || index < 0 || index >= static_cast<int>(cards.size())) return;
    const Look& look = *cards[static_cast<std::size_t>(index)].look;
    std::string message;
    int missing = 0;
    // Ownership is read before anything changes, so each case names the result of the tap: a look
    // that was Owned is now worn, and one that was Equipped is now off.
    switch (shop->GetOwnership(look)) {
        case LookShop::Ownership::NotOwned:
            // Buy reports the shortfall through missing, which is used only in the TooFewCoins
            // case.
            switch (shop->Buy(look.id, missing)) {
                case LookShop::Purchase::Bought:
                    message = look.name + " BOUGHT";
                    break;
                case LookShop::Purchase::TooFewCoins:
                    message = MissingText(missing);
                    break;
                // These outcomes leave the message empty, which also wipes the previous tap's
                // text.
                case LookShop::Purchase::AlreadyOwned:
                case LookShop::Purchase::UnknownLook:
                    break;
            }
            break;
        case LookShop::Ownership::Owned:
            shop->ToggleEquip(look.id);
            message = look.name + " EQUIPPED";
            break;
        case LookShop::Ownership::Equipped:
            shop->ToggleEquip(look.id);
            message = look.name + " TAKEN OFF";
            break;
    }
    // Every tap is felt, the same pulse the settings' buttons ask for.
    Events::RequestRigidVibration.Call();
    if (messageText) messageText->SetText(message);
    Refresh();
}

void Garage::Refresh() {
    if (!shop) return;
    const int balance = CoinsManager::GetCoinsCount();
    if (balanceText) balanceText->SetText(std::to_string(balance));
    for (const Card& card : cards) {
        const LookShop::Ownership ownership = shop->GetOwnership(*card.look);
        // The worn look gets a rim of 12 instead of 6 as well as another colour.
        if (card.plate)
            card.plate->SetOutline(ownership == LookShop::Ownership::Equipped ? 12.0f : 6.0f,
                                   ownership == LookShop::Ownership::Equipped ? kWornRim : kWhite);
        if (!card.status) continue;
        switch (ownership) {
            case LookShop::Ownership::NotOwned:
                card.status->SetText(std::to_string(card.look->price));
                // An exact balance is enough: at a price of 300, 300 coins show the usual colour
                // and 299 the muted one.
                card.status->SetColor(balance >= card.look->price ? PriceColour : MutedPriceColour);
                break;
            case LookShop::Ownership::Owned:
                card.status->SetText("OWNED");
                card.status->SetColor(kWhite);
                break;
            case LookShop::Ownership::Equipped:
                card.status->SetText("EQUIPPED");
                card.status->SetColor(kWornText);
                break;
        }
    }
    // Each of these is null when no look of that kind is worn, and the preview then takes the
    // built colours.
    const Look* tyre = shop->GetEquipped(LookKind::Tyre);
    const Look* frame = shop->GetEquipped(LookKind::Frame);
    const Look* rider = shop->GetEquipped(LookKind::Rider);
    Tint(previewTyre, tyre ? tyre->first : builtTyre);
    for (std::size_t i = 0; i < previewTreadMarks.size(); ++i) {
        const Tread tread = tyre ? tyre->tread : Tread::Smooth;
        // Blocks lights every second mark and Stripes every fourth: of eight marks, 0, 2, 4 and 6
        // or just 0 and 4. Smooth lights none.
        const bool shown = tread == Tread::Blocks ? i % 2 == 0 : tread == Tread::Stripes ? i % 4 == 0 : false;
        // Reading tyre->second needs no null check here, because shown is true only for a tread
        // taken from a worn tyre. Unlit marks are made fully transparent instead of being switched
        // off.
        Tint(previewTreadMarks[i], shown ? tyre->second : Platform::Color{0.0f, 0.0f, 0.0f, 0.0f});
    }
    // What a look's two colours paint depends on its kind: a Frame look colours the rim first and
    // the frame second, a Rider look the jersey first and the helmet second.
    Tint(previewRim, frame ? frame->first : builtRim);
    Tint(previewFrame, frame ? frame->second : builtFrame);
    Tint(previewJersey, rider ? rider->first : builtJersey);
    Tint(previewHelmet, rider ? rider->second : builtHelmet);
}

}  // namespace Velomire::UI
