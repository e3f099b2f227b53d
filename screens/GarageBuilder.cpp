/*
 * Builds the garage screen's object tree in code: backdrop, title, coin balance, wheel preview,
 * three rows of look cards, a message line and the back button. BuildGarage creates the Garage
 * component first and sizes its card list, because the preview and row helpers then store pointers
 * to the images and texts they make in that component. Presses travel the other way, from button
 * events into Garage's methods. Creation order matters throughout, since later siblings are drawn
 * over earlier ones. The component and its cards keep addresses inside the catalogue, so the
 * catalogue must outlive the screen and its looks must not move.
 */
#include "screens/GarageBuilder.h"

#include "screens/Garage.h"
#include "screens/LookCatalogue.h"
#include "screens/Palette.h"
#include "screens/ScreenLayout.h"

#include "framework/ui/ButtonColor.h"
#include "framework/ui/ButtonScale.h"

#include "platform/engine/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <array>
#include <cmath>
#include <string>

namespace Velomire::UI {

namespace {

using Platform::Color;
using Platform::SceneObject;
using Platform::Vector2;
using Shape = Platform::Image::Shape;
using Place = ScreenLayout::Place;
using Palette::kClear;
using Palette::kGo;
using Palette::kGold;
using Palette::kPanel;
using Palette::kWhite;

// Also fills the inside of the preview's rim, which passes for a hole only while both use this
// same colour.
constexpr Color kBackdrop{0.06f, 0.08f, 0.15f, 1.0f};
constexpr Color kCard{0.12f, 0.15f, 0.25f, 1.0f};
constexpr Color kSkin{0.96f, 0.76f, 0.6f, 1.0f};
constexpr Color kSeat{0.1f, 0.1f, 0.1f, 1.0f};
constexpr Color kMuted{0.7f, 0.72f, 0.78f, 1.0f};

// Anchors and pivots are fractions of a rectangle, with x running from left to right and y from
// bottom to top.
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kTopLeft{0.0f, 1.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};
constexpr Vector2 kLeft{0.0f, 0.5f};

// A full row of five cards is 5 * 196 + 4 * 12 = 1028 units wide.
constexpr float kCardWidth = 196.0f;
constexpr float kCardHeight = 220.0f;
constexpr float kCardGap = 12.0f;
// Sixteen marks stand 22.5 degrees apart round the tyre.
constexpr int kTreadMarks = 16;

/// A button whose own object is the invisible hit area and `visual` what the press changes.
template <typename T>
T& MakeButton(Platform::Scene& scene, SceneObject& parent, const std::string& name, const Place& place, Color fill,
              Shape shape, const std::string& caption, float fontSize) {
    SceneObject& object = ScreenLayout::Rect(scene, parent, name, place);
    // The hit area stays on the outer object, so a press that changes the visual leaves the area
    // that takes presses as it was.
    ScreenLayout::AddImage(object, kClear, Shape::Rectangle, true);
    SceneObject& visual = ScreenLayout::Fill(scene, object, name + "Visual");
    Platform::Image& target = ScreenLayout::AddImage(visual, fill, shape);
    target.SetOutline(8.0f, kWhite);
    // With an empty caption no label object is made; the cards use this and hang their own swatch
    // and texts on the visual.
    if (!caption.empty()) {
        ScreenLayout::AddLabel(ScreenLayout::Fill(scene, visual, name + "Label"), caption, fontSize, kWhite);
    }
    T& button = object.AddComponent<T>();
    // BuildRow also reads this pointer to find the visual object again.
    button.target = &target;
    return button;
}

Platform::Image& Shape2D(Platform::Scene& scene, SceneObject& parent, const std::string& name, Vector2 at, Vector2 size,
                         Color colour, Shape shape) {
    // `at` runs from the parent's centre to the shape's centre, so shapes given the same `at`
    // under one parent are concentric whatever their sizes.
    SceneObject& object = ScreenLayout::Rect(scene, parent, name, {kCentre, kCentre, at, size});
    return ScreenLayout::AddImage(object, colour, shape);
}

/// The wheel and rider drawn from shapes, side on; the tyre and its tread turn on the spinner.
void BuildPreview(Platform::Scene& scene, SceneObject& root, Garage& garage) {
    SceneObject& preview =
        ScreenLayout::Rect(scene, root, "GaragePreview", {kCentre, kCentre, {0.0f, 480.0f}, {600.0f, 600.0f}});
    // The hub sits low so that wheel and rider fit the 600 unit box, which reaches from -300 to
    // 300: the tyre's lowest point is -150 - 140 = -290 and the helmet's top is -150 + 424 + 21 =
    // 295.
    const Vector2 hub{0.0f, -150.0f};
    // Centred on the hub, so turning it turns the wheel in place. Frame, seat and rider are
    // children of the preview instead and stay upright.
    SceneObject& spinner =
        ScreenLayout::Rect(scene, preview, "GarageSpinner", {kCentre, kCentre, hub, {280.0f, 280.0f}});
    garage.previewSpinner = &spinner;
    garage.previewTyre = &Shape2D(scene, spinner, "GarageTyre", {}, {280.0f, 280.0f}, kSeat, Shape::Circle);
    garage.previewTyre->SetOutline(6.0f, kWhite);
    constexpr float kPi = 3.14159265f;
    // The marks come after the tyre and before the rim so that they lie on the rubber. Each is
    // centred 118 from the hub and is 36 long, covering radii 100 to 136, between the rim's edge
    // at 98 and the tyre's at 140.
    for (int i = 0; i < kTreadMarks; ++i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / kTreadMarks;
        SceneObject& mark = ScreenLayout::Rect(
            scene, spinner, "GarageTread" + std::to_string(i),
            {kCentre, kCentre, {118.0f * std::cos(angle), 118.0f * std::sin(angle)}, {36.0f, 20.0f}});
        // Turning the mark by its own position angle points its long side outwards. Mark 4 has an
        // angle of 90 degrees, so it sits at (0, 118) and stands upright. The transform takes
        // degrees, while cos and sin took radians.
        mark.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angle * 180.0f / kPi});
        // Marks start clear, so the tyre looks plain until they are given a colour. They are
        // stored in order of angle.
        garage.previewTreadMarks.push_back(&ScreenLayout::AddImage(mark, kClear, Shape::RoundedRectangle));
    }
    garage.previewRim = &Shape2D(scene, spinner, "GarageRim", {}, {196.0f, 196.0f}, kWhite, Shape::Circle);
    // Covers the middle of the rim disc and leaves a ring (196 - 152) / 2 = 22 units wide.
    Shape2D(scene, spinner, "GarageRimInside", {}, {152.0f, 152.0f}, kBackdrop, Shape::Circle);
    // Each bar runs through the hub, so three of them at 0, 60 and 120 degrees show as six spokes.
    // At 156 long they reach 2 units over the ring on either side, which leaves no gap.
    for (int i = 0; i < 3; ++i) {
        SceneObject& spoke = ScreenLayout::Rect(scene, spinner, "GarageSpoke" + std::to_string(i),
                                                {kCentre, kCentre, {}, {156.0f, 8.0f}});
        spoke.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 60.0f * static_cast<float>(i)});
        ScreenLayout::AddImage(spoke, kMuted, Shape::Rectangle);
    }
    Shape2D(scene, spinner, "GarageHub", {}, {36.0f, 36.0f}, kMuted, Shape::Circle);

    // The frame rises from the hub to the seat; the rider sits on it.
    garage.previewFrame =
        &Shape2D(scene, preview, "GarageFrame", {hub.x, hub.y + 105.0f}, {28.0f, 210.0f}, kWhite, Shape::Rectangle);
    // Heights above the hub overlap a little so that no gap shows: the frame ends at 210, the seat
    // covers 203 to 225, the jersey 224 to 364, the head 357 to 427 and the helmet 403 to 445.
    // Changing one size means moving its neighbours.
    Shape2D(scene, preview, "GarageSeat", {hub.x, hub.y + 214.0f}, {100.0f, 22.0f}, kSeat, Shape::RoundedRectangle);
    garage.previewJersey = &Shape2D(scene, preview, "GarageJersey", {hub.x + 5.0f, hub.y + 294.0f}, {92.0f, 140.0f},
                                    kWhite, Shape::RoundedRectangle);
    Shape2D(scene, preview, "GarageHead", {hub.x + 12.0f, hub.y + 392.0f}, {70.0f, 70.0f}, kSkin, Shape::Circle);
    garage.previewHelmet =
        &Shape2D(scene, preview, "GarageHelmet", {hub.x + 10.0f, hub.y + 424.0f}, {96.0f, 42.0f}, kWhite, Shape::Pill);
}

// The switch names each LookKind without a default; the empty string after it is reached only by a
// value outside the enum.
const char* RowCaption(LookKind kind) {
    switch (kind) {
        case LookKind::Tyre:
            return "TYRES";
        case LookKind::Frame:
            return "RIMS AND FRAMES";
        case LookKind::Rider:
            return "RIDERS";
    }
    return "";
}

/// One row of cards for the looks of `kind`, its caption above it.
void BuildRow(Platform::Scene& scene, SceneObject& root, Garage& garage, LookKind kind, float y) {
    // Holds positions in the whole catalogue, not in the row, because Garage's card list runs
    // parallel to the catalogue. With looks tyre, frame, tyre the tyre row gets 0 and 2.
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < garage.catalogue->looks.size(); ++i) {
        if (garage.catalogue->looks[i].kind == kind) indices.push_back(i);
    }
    const std::string kindName = LookCatalogue::KindName(kind);
    SceneObject& caption =
        ScreenLayout::Rect(scene, root, "GarageRow_" + kindName,
                           {kCentre, kCentre, {0.0f, y + kCardHeight / 2.0f + 32.0f}, {900.0f, 52.0f}});
    ScreenLayout::AddLabel(caption, RowCaption(kind), 40.0f, kMuted);
    const float step = kCardWidth + kCardGap;
    // Centres the row on x = 0. Three cards with a step of 208 start at -208 and stand at -208, 0
    // and 208.
    const float left = -step * static_cast<float>(indices.size() - 1) / 2.0f;
    for (std::size_t n = 0; n < indices.size(); ++n) {
        const std::size_t index = indices[n];
        // The card keeps this look's address, so it must refer to the catalogue's own element and
        // not to a copy.
        const Look& look = garage.catalogue->looks[index];
        const std::string name = "GarageCard_" + look.id;
        auto& button = MakeButton<Quarnix::UI::ButtonScale>(
            scene, root, name, {kCentre, kCentre, {left + step * static_cast<float>(n), y}, {kCardWidth, kCardHeight}},
            kCard, Shape::RoundedRectangle, "", 0.0f);
        // Swatch and texts become children of the visual, so they follow what the press does to
        // it.
        SceneObject& visual = button.target->GetObject();
        // The swatch: the first colour inside a ring of the second, as the part wears them.
        Platform::Image& swatch =
            Shape2D(scene, visual, name + "Swatch", {0.0f, 40.0f}, {104.0f, 104.0f}, look.first, Shape::Circle);
        swatch.SetOutline(16.0f, look.second);
        SceneObject& label =
            ScreenLayout::Rect(scene, visual, name + "Name", {kCentre, kCentre, {0.0f, -38.0f}, {kCardWidth, 46.0f}});
        ScreenLayout::AddLabel(label, look.name, 34.0f, kWhite);
        SceneObject& status =
            ScreenLayout::Rect(scene, visual, name + "Status", {kCentre, kCentre, {0.0f, -80.0f}, {kCardWidth, 46.0f}});
        Garage::Card card;
        card.look = &look;
        card.plate = button.target;
        card.status = &ScreenLayout::AddLabel(status, std::to_string(look.price), 31.0f, Garage::PriceColour);
        // Needs the card list to be sized already, as this assigns by index and does not append.
        garage.cards[index] = card;
        Garage* owner = &garage;
        const int cardIndex = static_cast<int>(index);
        // The handler gets the catalogue index, the same one that selects the entry in the card
        // list.
        button.onClick.Add(garage.GetObject(), [owner, cardIndex] { owner->OnCardClicked(cardIndex); });
    }
}

}  // namespace

Garage& BuildGarage(Platform::Scene& scene, SceneObject& canvas, SceneObject& startScreen,
                    const LookCatalogue& catalogue) {
    SceneObject& object = ScreenLayout::Fill(scene, canvas, "Garage");
    // Switched off before anything is added, so the whole tree is built under an inactive object.
    object.SetActive(false);
    Garage& garage = object.AddComponent<Garage>();
    garage.showTime = 0.0f;
    garage.hideTime = 0.0f;
    garage.catalogue = &catalogue;
    // Must come before the rows are built, as they write their cards by catalogue index.
    garage.cards.resize(catalogue.looks.size());

    // The backdrop takes every press the cards miss, so nothing behind the garage reacts.
    SceneObject& backdrop = ScreenLayout::Fill(scene, object, "GarageBackdrop");
    ScreenLayout::AddImage(backdrop, kBackdrop, Shape::Rectangle, true);
    SceneObject& title =
        ScreenLayout::Rect(scene, object, "GarageTitle", {kTopLeft, {0.0f, 0.5f}, {50.0f, -110.0f}, {600.0f, 130.0f}});
    ScreenLayout::AddLabel(title, "GARAGE", 96.0f, kWhite).SetAlignment(Platform::TextAlignment::MiddleLeft);

    // The pivot on the right edge makes the panel grow leftwards from 40 units inside the screen's
    // right side. Within it the coin covers 22 to 98 and the amount runs from 112 to 292 of 300.
    SceneObject& balance = ScreenLayout::Rect(scene, object, "GarageBalance",
                                              {kTopRight, {1.0f, 0.5f}, {-40.0f, -110.0f}, {300.0f, 110.0f}});
    ScreenLayout::AddImage(balance, kPanel, Shape::RoundedRectangle).SetOutline(8.0f, kWhite);
    SceneObject& coin =
        ScreenLayout::Rect(scene, balance, "GarageBalanceCoin", {kLeft, kCentre, {60.0f, 0.0f}, {76.0f, 76.0f}});
    ScreenLayout::AddImage(coin, kGold, Shape::Circle);
    SceneObject& amount = ScreenLayout::Rect(scene, balance, "GarageBalanceText",
                                             {kLeft, {0.0f, 0.5f}, {112.0f, 0.0f}, {180.0f, 110.0f}});
    garage.balanceText = &ScreenLayout::AddLabel(amount, "0", 64.0f, kWhite);
    garage.balanceText->SetAlignment(Platform::TextAlignment::MiddleLeft);

    BuildPreview(scene, object, garage);
    // Rows are 300 apart. A caption reaches 168 above its row's centre and the cards of the row
    // above end at 300 - 110 = 190, which leaves 22 units between them.
    BuildRow(scene, object, garage, LookKind::Tyre, 10.0f);
    BuildRow(scene, object, garage, LookKind::Frame, -290.0f);
    BuildRow(scene, object, garage, LookKind::Rider, -590.0f);

    // Spans 155 to 225 above the bottom edge, just over the back button, which spans 20 to 140.
    SceneObject& message =
        ScreenLayout::Rect(scene, object, "GarageMessage", {kBottom, kCentre, {0.0f, 190.0f}, {1000.0f, 70.0f}});
    garage.messageText = &ScreenLayout::AddLabel(message, "", 52.0f, kGold);
    auto& back = MakeButton<Quarnix::UI::ButtonColor>(scene, object, "GarageBackButton",
                                                      {kBottom, kCentre, {0.0f, 80.0f}, {400.0f, 120.0f}}, kGo,
                                                      Shape::RoundedRectangle, "BACK", 68.0f);
    back.onClick.Add<&Garage::Close>(garage);

    // Beside the gear, clear of the strip it unfolds.
    auto& open = MakeButton<Quarnix::UI::ButtonScale>(scene, startScreen, "GarageButton",
                                                      {kTopLeft, kCentre, {350.0f, -115.0f}, {270.0f, 110.0f}}, kPanel,
                                                      Shape::Pill, "GARAGE", 54.0f);
    // The button belongs to the start screen but calls into the garage, so the garage must exist
    // for as long as the button can be pressed.
    open.onClick.Add<&Garage::Open>(garage);
    return garage;
}

}  // namespace Velomire::UI
