/*
 * Builds the interface as objects under one canvas and returns pointers to its main parts in
 * Screens. BuildScreens makes the canvas switched off, runs one build step after another, and
 * switches the canvas on when the fields are wired. The steps create a screen's objects, add its
 * component and connect labels, images and clicks to it. Their order matters: siblings created
 * later lie above earlier ones, so the touchpad is at the bottom and the splash curtain is built
 * last. Timings come from ScreenSettings, while most sizes and positions are literals here, in
 * canvas units.
 */
#include "screens/ScreenBuilder.h"

#include "screens/BestResults.h"
#include "screens/Coins.h"
#include "screens/Countdown.h"
#include "screens/DragHint.h"
#include "screens/Game.h"
#include "screens/GarageBuilder.h"
#include "screens/LookCatalogue.h"
#include "screens/Lose.h"
#include "screens/Palette.h"
#include "screens/PlateFitsLabel.h"
#include "screens/Progress.h"
#include "screens/ProgressBar.h"
#include "screens/RivalMarker.h"
#include "screens/ScreenLayout.h"
#include "screens/ScreenSettings.h"
#include "screens/Settings.h"
#include "screens/Splash.h"
#include "screens/Start.h"
#include "screens/Success.h"
#include "screens/SwipeLeftRightFinger.h"
#include "screens/TextWithImage.h"

#include "game/vehicles/Touchpad.h"

#include "framework/core/Base.h"
#include "framework/ui/BaseText.h"
#include "framework/ui/ButtonColor.h"
#include "framework/ui/ButtonScale.h"
#include "framework/ui/CanvasManager.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <stdexcept>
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

constexpr Color kCurtain{0.08f, 0.09f, 0.16f, 1.0f};
// Every HUD plate wears a white rim: the dark fill stands out on light skies, the rim on dark ones.
constexpr float kRim = 8.0f;
// Only red, green and blue are used: BuildResult sets the opacity to 0, because the dimming is
// faded in when the result shows.
constexpr Color kDim{0.0f, 0.0f, 0.0f, 1.0f};
// Colours the title of the lost race; the retry button gets its colours from its sprite.
constexpr Color kRetry{0.94f, 0.54f, 0.14f, 1.0f};
// The same dark as kPanel, but more see-through: 0.6 against 0.88.
constexpr Color kTrack{0.05f, 0.07f, 0.13f, 0.6f};
constexpr Color kIcon{0.93f, 0.94f, 0.97f, 1.0f};
constexpr Color kInk{0.12f, 0.14f, 0.2f, 1.0f};
// The wheels' frame colours, so each marker reads as its wheel.
constexpr Color kPlayer{0.91f, 0.25f, 0.17f, 1.0f};
// Also fills the rival marker's plate, so the plate and the opponent's dot on the progress bar
// match.
constexpr Color kOpponent{0.54f, 0.25f, 0.82f, 1.0f};

// These points serve both as anchors in the parent and as pivots of the rect itself. They are
// fractions, with x counted from the left and y from the bottom, so an offset from kTop needs a
// negative y to lie on the screen.
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kTop{0.5f, 1.0f};
constexpr Vector2 kBottom{0.5f, 0.0f};
constexpr Vector2 kTopLeft{0.0f, 1.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};
constexpr Vector2 kLeft{0.0f, 0.5f};

/// A screen's own object: full-screen, switched off (the first state of every screen), with the
/// protocol durations set.
template <typename T>
T& MakeScreen(Platform::Scene& scene, SceneObject& canvas, const char* name, const ScreenSettings::Timing& timing) {
    // The object is switched off before T is added, so the component joins a screen that is not
    // showing and whose fields the caller has yet to fill.
    SceneObject& object = ScreenLayout::Fill(scene, canvas, name);
    object.SetActive(false);
    T& screen = object.AddComponent<T>();
    screen.showTime = timing.showTime;
    screen.hideTime = timing.hideTime;
    return screen;
}

/// A label object with a BaseText on it.
Quarnix::UI::BaseText& MakeBaseText(Platform::Scene& scene, SceneObject& parent, const char* name, const Place& place,
                                    const std::string& text, float fontSize, Color colour) {
    // The label and the BaseText share one object, and the label goes on first. Callers get the
    // BaseText, which the countdown and the result screens keep in their fields.
    SceneObject& object = ScreenLayout::Rect(scene, parent, name, place);
    ScreenLayout::AddLabel(object, text, fontSize, colour);
    return object.AddComponent<Quarnix::UI::BaseText>();
}

/// A plate of the HUD: the dark fill with the white rim.
Platform::Image& AddPlate(SceneObject& object, Color fill, Shape shape, bool raycastTarget = false) {
    // Presses pass through a plate unless raycastTarget is set, so a HUD plate does not keep a tap
    // from the touchpad below it.
    Platform::Image& image = ScreenLayout::AddImage(object, fill, shape, raycastTarget);
    image.SetOutline(kRim, kWhite);
    return image;
}

/// A button: its own object is the (invisible) hit area, `visual` the child that the press
/// feedback and the entrance change. With a sprite the picture carries the button's colours and
/// `colour` tints it, so white shows the picture as drawn.
template <typename T>
T& MakeButton(Platform::Scene& scene, SceneObject& parent, const std::string& name, const Place& place, Color colour,
              Shape shape, const std::string& caption, float fontSize, Color captionColour,
              const std::string& sprite = {}) {
    // The hit area and the picture are separate objects, so feedback that scales the picture
    // leaves the area that takes the press unchanged. T must be a component with a `target` field
    // for an image.
    SceneObject& object = ScreenLayout::Rect(scene, parent, name, place);
    ScreenLayout::AddImage(object, kClear, Shape::Rectangle, true);
    SceneObject& visual = ScreenLayout::Fill(scene, object, name + "Visual");
    Platform::Image& target = ScreenLayout::AddImage(visual, colour, shape);
    target.SetSprite(sprite);
    // The caption is a child of the visual, so it scales together with the picture.
    ScreenLayout::AddLabel(ScreenLayout::Fill(scene, visual, name + "Label"), caption, fontSize, captionColour);
    T& button = object.AddComponent<T>();
    // Points at the visual's image, not at the clear hit area. BuildSettings also relies on this
    // when it passes the target on as the image of a switch.
    button.target = &target;
    return button;
}

/// The scene's touchpad becomes the canvas's bottom layer: a full-screen image that takes every
/// press no button or panel above it takes, delivered to the Touchpad on the same object.
Velomire::Touchpad& PlaceTouchpad(Platform::Scene& scene, SceneObject& canvas) {
    auto* touchpad = scene.FindComponent<Velomire::Touchpad>(true);
    // The touchpad belongs to the scene and is not created here, so its absence stops the build
    // with an exception instead of leaving a game that cannot be steered.
    if (!touchpad)
        throw std::runtime_error("The game scene has no Touchpad for the interface to lay under its screens.");
    SceneObject& area = touchpad->GetObject();
    area.SetParent(&canvas, false);
    // Index 0 puts the area under every sibling, which leaves the first claim on a press to the
    // buttons and panels above it.
    area.SetSiblingIndex(0);
    area.SetLayer(Platform::Layers::UI);
    auto& rect = area.AddComponent<Platform::RectTransform>();
    // Anchors in opposite corners with a size delta of zero stretch the area over the whole
    // canvas, whatever the canvas measures.
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.SetSizeDelta({0.0f, 0.0f});
    ScreenLayout::AddImage(area, kClear, Shape::Rectangle, true);
    return *touchpad;
}

void BuildGame(Platform::Scene& scene, SceneObject& canvas, const ScreenSettings& s, Screens& out) {
    out.game = &MakeScreen<Game>(scene, canvas, "Game", s.game);
    SceneObject& root = out.game->GetObject();
    // The marker component sits on this full-screen holder and not on the plate. RivalMarker
    // switches the plate off while the opponent is in view, and a component on the plate would go
    // inactive with it and could not bring it back. The holder's rect also gives the marker the
    // area it measures the edges from.
    SceneObject& markerObject = ScreenLayout::Fill(scene, root, "RivalMarker");
    SceneObject& plate =
        ScreenLayout::Rect(scene, markerObject, "RivalMarkerPlate", {kCentre, kCentre, {}, {250.0f, 96.0f}});
    AddPlate(plate, kOpponent, Shape::Pill);
    Platform::Text& label =
        ScreenLayout::AddLabel(ScreenLayout::Fill(scene, plate, "RivalMarkerText"), "0 m", 52.0f, kWhite);
    // Starting hidden also makes the marker write a real caption before the plate first shows,
    // because it rewrites the text whenever the plate was inactive.
    plate.SetActive(false);
    auto& marker = markerObject.AddComponent<RivalMarker>();
    marker.plate = &plate.AddComponent<Quarnix::Core::Base>();
    marker.label = &label;
    out.rivalMarker = &marker;
}

void BuildDragHint(Platform::Scene& scene, SceneObject& canvas, const ScreenSettings& s, Screens& out) {
    // The hint has no timing of its own and uses the show and hide times of the Game screen.
    DragHint& hint = MakeScreen<DragHint>(scene, canvas, "DragHint", s.game);
    // Over the sky between the bar and the riders, clear of the rival's marker at the edges.
    SceneObject& lesson = ScreenLayout::Fill(scene, hint.GetObject(), "DragHintLesson");
    SceneObject& plate =
        ScreenLayout::Rect(scene, lesson, "DragHintCaption", {kCentre, kCentre, {0.0f, 560.0f}, {820.0f, 110.0f}});
    AddPlate(plate, kPanel, Shape::Pill);
    hint.caption = &ScreenLayout::AddLabel(ScreenLayout::Fill(scene, plate, "DragHintText"),
                                           DragHint::CaptionFor(DragHint::Lesson::Shrink), 56.0f, kWhite);
    // With these values a text 700 wide gives a plate of 790. A text wider than 930 would pass the
    // 1020 limit, so its font shrinks instead.
    auto& fit = plate.AddComponent<PlateFitsLabel>();
    fit.label = hint.caption;
    fit.padding = 90.0f;
    fit.minWidth = 600.0f;
    fit.maxWidth = 1020.0f;
    SceneObject& finger =
        ScreenLayout::Rect(scene, lesson, "DragHintFinger", {kCentre, kCentre, {0.0f, 330.0f}, {150.0f, 150.0f}});
    ScreenLayout::AddImage(finger, kWhite).SetSprite("finger");
    // The caption and the finger share this holder, so switching the lesson on or off covers both
    // while the screen object keeps its own state.
    hint.lesson = &lesson.AddComponent<Quarnix::Core::Base>();
    hint.finger = &finger.AddComponent<Quarnix::Core::Base>();
    hint.fingerTravel = 80.0f;
    lesson.SetActive(false);
    out.dragHint = &hint;
}

void BuildProgress(Platform::Scene& scene, SceneObject& canvas, const ScreenSettings& s, Screens& out) {
    out.progress = &MakeScreen<Progress>(scene, canvas, "Progress", s.progress.timing);
    // The bar is built at the start of its slide. Its box is 120 high and centred 80 above the
    // screen's top edge, so its lower side is 20 above that edge.
    SceneObject& barObject = ScreenLayout::Rect(scene, out.progress->GetObject(), "ProgressBar",
                                                {kTop, kCentre, {0.0f, ProgressBar::SlideFromY}, {860.0f, 120.0f}});
    const float width = s.progress.progressWidth;
    const float left = s.progress.startOffset;
    // The track reaches 20 units past the markers' path at each end. With a start offset of -300
    // and a width of 600, marker centres run from -300 to 300 and the track spans -320 to 320.
    SceneObject& track = ScreenLayout::Rect(scene, barObject, "ProgressTrack",
                                            {kCentre, kCentre, {left + width / 2.0f, 0.0f}, {width + 40.0f, 26.0f}});
    AddPlate(track, kTrack, Shape::Pill);

    // A badge is round for one digit and grows into a pill for more, up to four digits at full size,
    // away from the track so the markers never cover its number.
    auto levelBadge = [&](const char* name, float x, float outwards, Color colour) -> Platform::Text& {
        // The pivot is the badge's edge on the track side, and that edge stays put when the width
        // changes. With the left badge at x -325, a width of 110 covers -435 to -325 and a width
        // of 200 covers -525 to -325.
        const Vector2 innerEdge{outwards < 0.0f ? 1.0f : 0.0f, 0.5f};
        SceneObject& badge =
            ScreenLayout::Rect(scene, barObject, name, {kCentre, innerEdge, {x, 0.0f}, {110.0f, 110.0f}});
        AddPlate(badge, colour, Shape::Pill);
        Platform::Text& label =
            ScreenLayout::AddLabel(ScreenLayout::Fill(scene, badge, std::string(name) + "Text"), "1", 56.0f, kWhite);
        // Text up to 62 wide keeps the badge at 110, which equals its height and makes it round.
        // Above 152 the plate stays at 200 and the font shrinks.
        auto& fit = badge.AddComponent<PlateFitsLabel>();
        fit.label = &label;
        fit.padding = 48.0f;
        fit.minWidth = 110.0f;
        fit.maxWidth = 200.0f;
        return label;
    };
    // The 25 units beyond the path leave 5 between each badge and the end of the track, before the
    // rims are counted.
    Platform::Text& current = levelBadge("CurrentLevel", left - 25.0f, -1.0f, kGo);
    Platform::Text& next = levelBadge("NextLevel", left + width + 25.0f, 1.0f, kPanel);

    auto marker = [&](const char* name, float y, float size, Color colour) -> Quarnix::Core::Base& {
        // Both markers start at progress 0; y is fixed here, and the bar moves them along x.
        SceneObject& m = ScreenLayout::Rect(scene, barObject, name, {kCentre, kCentre, {left, y}, {size, size}});
        ScreenLayout::AddImage(m, colour, Shape::Circle).SetOutline(6.0f, kWhite);
        return m.AddComponent<Quarnix::Core::Base>();
    };
    // The opponent's smaller marker runs just under the track, clear of the player's, so both
    // show while the wheels race side by side.
    Quarnix::Core::Base& player = marker("PlayerMarker", 0.0f, 72.0f, kPlayer);
    // The player's disc reaches down to -36 and this one up to -66 + 22 = -44, so 8 units separate
    // the two fills even at equal progress.
    Quarnix::Core::Base& opponent = marker("OpponentMarker", -66.0f, 44.0f, kOpponent);

    auto& bar = barObject.AddComponent<ProgressBar>();
    bar.playerProgressMarker = &player;
    bar.opponentProgressMarker = &opponent;
    // These must be the same two values that placed the track and the badges above, or the markers
    // would run off the drawn path.
    bar.startOffset = left;
    bar.progressWidth = width;
    bar.currentLevelText = &current;
    bar.nextLevelText = &next;
    out.progressBar = &bar;
}

void BuildCoins(Platform::Scene& scene, SceneObject& canvas, const ScreenSettings& s, Screens& out) {
    Coins& coins = MakeScreen<Coins>(scene, canvas, "Coins", s.coins.timing);
    // The pivot is on the right edge, 40 units in from the screen's side, so a wider holder grows
    // to the left and stays on the screen.
    SceneObject& holder = ScreenLayout::Rect(scene, coins.GetObject(), "CoinsHolder",
                                             {kTopRight, {1.0f, 0.5f}, {-40.0f, -100.0f}, {200.0f, 110.0f}});
    Platform::Image& background = AddPlate(holder, kPanel, Shape::RoundedRectangle);
    SceneObject& icon = ScreenLayout::Rect(scene, holder, "CoinsIcon", {kLeft, kCentre, {60.0f, 0.0f}, {76.0f, 76.0f}});
    Platform::Image& iconImage = ScreenLayout::AddImage(icon, kGold, Shape::Circle);
    // The label is anchored to the holder's left side like the icon, so both keep their places in
    // it when its width changes. The icon covers 22 to 98 and the text starts at 112. The label is
    // 600 wide, far more than the holder, so a long count is not limited by the holder's first
    // width.
    SceneObject& label =
        ScreenLayout::Rect(scene, holder, "CoinsText", {kLeft, {0.0f, 0.5f}, {112.0f, 0.0f}, {600.0f, 110.0f}});
    Platform::Text& text = ScreenLayout::AddLabel(label, "0", 72.0f, kWhite);
    // Left alignment keeps the first digit next to the coin, however many digits follow.
    text.SetAlignment(Platform::TextAlignment::MiddleLeft);

    coins.holder = &holder.AddComponent<Quarnix::Core::Base>();
    coins.text = &text;
    coins.holderImage = &background;
    coins.coinImage = &iconImage;
    coins.extendSize = s.coins.extendSize;
    out.coins = &coins;
}

void BuildStart(Platform::Scene& scene, SceneObject& canvas, const ScreenSettings& s, Screens& out) {
    Start& start = MakeScreen<Start>(scene, canvas, "Start", s.start);
    // Below the settings strip even when it is unfolded (down to 490 from the top, and its rim),
    // and above the riders' helmets in the start close-up.
    SceneObject& plate =
        ScreenLayout::Rect(scene, start.GetObject(), "LevelPlate", {kTop, kCentre, {0.0f, -610.0f}, {680.0f, 180.0f}});
    // The plate is centred 610 down and is 180 high, so its top is at 520, 30 units below the
    // unfolded strip before the rims are counted.
    AddPlate(plate, kPanel, Shape::RoundedRectangle);
    start.levelText =
        &ScreenLayout::AddLabel(ScreenLayout::Fill(scene, plate, "LevelText"), Start::FormatLevel(1), 112.0f, kWhite);
    // Text up to 440 wide keeps the plate at 560. Beyond 840 the plate stays at 960 and the font
    // shrinks.
    auto& fit = plate.AddComponent<PlateFitsLabel>();
    fit.label = start.levelText;
    fit.padding = 120.0f;
    fit.minWidth = 560.0f;
    fit.maxWidth = 960.0f;

    SceneObject& hint =
        ScreenLayout::Rect(scene, start.GetObject(), "TapHint", {kBottom, kCentre, {0.0f, 540.0f}, {560.0f, 110.0f}});
    // The hint only looks like a button: its plate takes no presses, so a tap on it goes to
    // whatever lies below.
    AddPlate(hint, kPanel, Shape::Pill);
    ScreenLayout::AddLabel(hint, "TAP TO START", 64.0f, kWhite);
    // The finger starts at the left end of its swipe. Its top is at 360 + 85 = 445 and the hint's
    // bottom at 540 - 55 = 485, so they stay 40 units apart.
    SceneObject& finger = ScreenLayout::Rect(scene, start.GetObject(), "FingerHint",
                                             {kBottom, kCentre, {s.finger.leftX, 360.0f}, {170.0f, 170.0f}});
    ScreenLayout::AddImage(finger, kWhite).SetSprite("finger");
    auto& swipe = finger.AddComponent<SwipeLeftRightFinger>();
    swipe.leftX = s.finger.leftX;
    swipe.rightX = s.finger.rightX;
    swipe.time = s.finger.time;
    swipe.ease = s.finger.ease;
    out.start = &start;
    out.finger = &swipe;
}

void BuildSettings(Platform::Scene& scene, SceneObject& canvas, const ScreenSettings& s, Screens& out) {
    Settings& settings = MakeScreen<Settings>(scene, canvas, "Settings", s.settings.timing);
    SceneObject& root = settings.GetObject();
    // The pivot is on the top edge, so folding and unfolding move only the lower edge while the
    // top stays 40 below the screen's.
    SceneObject& strip =
        ScreenLayout::Rect(scene, root, "SettingsStrip",
                           {kTopLeft, {0.5f, 1.0f}, {110.0f, -40.0f}, {150.0f, s.settings.visualFoldHeight}});
    // The strip takes the presses that miss its buttons, so a near miss never starts the race.
    AddPlate(strip, kPanel, Shape::RoundedRectangle, true);

    // The buttons are siblings of the strip, not children, so a change of its height does not move
    // them. They are created after it and therefore get a press before it does. Their centres are
    // 150 apart, at 115, 265 and 415 down; the last one ends at 475, 15 above the unfolded strip's
    // lower edge.
    auto& gear = MakeButton<Quarnix::UI::ButtonScale>(scene, root, "SettingsButton",
                                                      {kTopLeft, kCentre, {110.0f, -115.0f}, {120.0f, 120.0f}}, kIcon,
                                                      Shape::Circle, "\u2699", 84.0f, kInk);
    gear.onClick.Add<&Settings::OnSettingsClicked>(settings);
    // No caption: the switch shows its state through the "haptic_on" / "haptic_off" sprites.
    auto& toggle = MakeButton<Quarnix::UI::ButtonScale>(scene, root, "HapticButton",
                                                        {kTopLeft, kCentre, {110.0f, -265.0f}, {120.0f, 120.0f}}, kIcon,
                                                        Shape::Circle, "", 84.0f, kInk);
    toggle.onClick.Add<&Settings::OnHapticClicked>(settings);
    // Like the haptic switch, this one has no caption and shows its state through a pair of
    // sprites.
    auto& sound = MakeButton<Quarnix::UI::ButtonScale>(scene, root, "SoundButton",
                                                       {kTopLeft, kCentre, {110.0f, -415.0f}, {120.0f, 120.0f}}, kIcon,
                                                       Shape::Circle, "", 84.0f, kInk);
    sound.onClick.Add<&Settings::OnSoundClicked>(settings);

    settings.visualHolder = &strip.AddComponent<Quarnix::Core::Base>();
    // The screen holds the buttons' root objects, so switching one off removes its picture and its
    // hit area together.
    settings.settingsButton = &gear.GetObject().AddComponent<Quarnix::Core::Base>();
    settings.hapticButton = &toggle.GetObject().AddComponent<Quarnix::Core::Base>();
    // The strip was built at this same folded height, so its first look agrees with the state the
    // screen starts from.
    settings.visualFoldHeight = s.settings.visualFoldHeight;
    settings.visualUnfoldHeight = s.settings.visualUnfoldHeight;
    // The sprite pair belongs to the visible picture; the button's own object carries only the
    // clear hit area.
    settings.hapticImage = toggle.target;
    settings.hapticEnabled = "haptic_on";
    settings.hapticDisabled = "haptic_off";
    settings.soundButton = &sound.GetObject().AddComponent<Quarnix::Core::Base>();
    settings.soundImage = sound.target;
    settings.soundEnabled = "sound_on";
    settings.soundDisabled = "sound_off";
    out.settings = &settings;
}

void BuildCountdown(Platform::Scene& scene, SceneObject& canvas, const ScreenSettings& s, Screens& out) {
    Countdown& countdown = MakeScreen<Countdown>(scene, canvas, "Countdown", s.countdown.timing);
    // The text is centred 420 above the middle of the screen, and "3" is only what it is built
    // with.
    countdown.countdownText = &MakeBaseText(scene, countdown.GetObject(), "CountdownText",
                                            {kCentre, kCentre, {0.0f, 420.0f}, {700.0f, 380.0f}}, "3", 300.0f, kWhite);
    countdown.scale = s.countdown.scale;
    countdown.increaseTime = s.countdown.increaseTime;
    countdown.increaseEase = s.countdown.increaseEase;
    countdown.decreaseTime = s.countdown.decreaseTime;
    countdown.decreaseEase = s.countdown.decreaseEase;
    out.countdown = &countdown;
}

/// A result screen's parts, named after the screen ("SuccessTitle", "SuccessNextButton", ...).
template <typename T>
T& BuildResult(Platform::Scene& scene, SceneObject& canvas, const char* name,
               const ScreenSettings::ResultValues& values, Quarnix::UI::BaseText* T::*titleField, const char* title,
               Color titleColour, const char* caption, const std::string& buttonSprite) {
    // T must derive from ResultScreen. The title is the exception among the parts: it lives in a
    // field of the concrete screen, such as Lose::loseText, so the caller passes a pointer to that
    // member. The prefix keeps object names distinct between the two screens.
    const std::string prefix = name;
    T& screen = MakeScreen<T>(scene, canvas, name, values.timing);
    SceneObject& root = screen.GetObject();

    SceneObject& dim = ScreenLayout::Fill(scene, root, prefix + "Background");
    // The dimmed layer takes the presses, so nothing behind a result reacts to a tap.
    ScreenLayout::AddImage(dim, Color{kDim.r, kDim.g, kDim.b, 0.0f}, Shape::Rectangle, true);
    screen.background = &dim.AddComponent<Quarnix::Core::Base>();

    // Title() returns this field, so it has to be filled before the screen is shown.
    screen.*titleField =
        &MakeBaseText(scene, root, (prefix + "Title").c_str(), {kCentre, kCentre, {0.0f, 430.0f}, {1000.0f, 220.0f}},
                      title, 140.0f, titleColour);

    SceneObject& line =
        ScreenLayout::Rect(scene, root, prefix + "Coins", {kCentre, kCentre, {0.0f, 170.0f}, {800.0f, 140.0f}});
    // The icon and the count are both built at the middle of the line and overlap there.
    // TextWithImage receives the two together with distanceBetween.
    SceneObject& icon = ScreenLayout::Rect(scene, line, prefix + "CoinIcon", {kCentre, kCentre, {}, {100.0f, 100.0f}});
    ScreenLayout::AddImage(icon, kGold, Shape::Circle);
    auto& count = MakeBaseText(scene, line, (prefix + "CoinCount").c_str(), {kCentre, kCentre, {}, {600.0f, 140.0f}},
                               "x0", 100.0f, kWhite);
    auto& coinLine = line.AddComponent<TextWithImage>();
    coinLine.text = &count;
    coinLine.image = &icon.AddComponent<Quarnix::Core::Base>();
    coinLine.distanceBetween = values.distanceBetween;
    // The holder is the line object itself, so scaling it scales the icon and the count as one.
    screen.infoHolder = &line.AddComponent<Quarnix::Core::Base>();
    screen.coinsCountText = &coinLine;

    // The white tint leaves the sprite's own colours unchanged, which is how the two screens get
    // different buttons from the same code.
    auto& next = MakeButton<Quarnix::UI::ButtonColor>(scene, root, prefix + "NextButton",
                                                      {kCentre, kCentre, {0.0f, -330.0f}, {480.0f, 170.0f}}, kWhite,
                                                      Shape::RoundedRectangle, caption, 84.0f, kWhite, buttonSprite);
    next.onClick.Add<&T::OnNextClick>(screen);
    screen.nextButton = &next;
    return screen;
}

void BuildSplash(Platform::Scene& scene, SceneObject& canvas, const ScreenSettings& s, Screens& out) {
    Splash& splash = MakeScreen<Splash>(scene, canvas, "Splash", s.splash.timing);
    // The curtain is a child of the splash object, so it can be faded without touching the screen
    // itself.
    SceneObject& curtain = ScreenLayout::Fill(scene, splash.GetObject(), "SplashCurtain");
    // Opaque and taking every press while it covers the screen.
    ScreenLayout::AddImage(curtain, kCurtain, Shape::Rectangle, true);
    splash.background = &curtain.AddComponent<Quarnix::Core::Base>();
    splash.fadeInTime = s.splash.fadeInTime;
    splash.fadeOutTime = s.splash.fadeOutTime;
    out.splash = &splash;
}

}  // namespace

Screens BuildScreens(Platform::Scene& scene, SceneObject& parent, const ScreenSettings& settings) {
    Screens out;
    SceneObject& canvasObject = scene.CreateObject("Canvas", &parent);
    canvasObject.SetLayer(Platform::Layers::UI);
    // The canvas stays off until the end, so no screen becomes active in the hierarchy while its
    // pointers are still being filled.
    canvasObject.SetActive(false);
    out.canvasObject = &canvasObject;
    out.canvas = &canvasObject.AddComponent<Platform::Canvas>();
    out.canvasManager = &canvasObject.AddComponent<Quarnix::UI::CanvasManager>();

    // Goes first, and it throws when the scene has no touchpad, so that failure comes before any
    // screen is built.
    out.touchpad = &PlaceTouchpad(scene, canvasObject);
    BuildGame(scene, canvasObject, settings, out);
    BuildDragHint(scene, canvasObject, settings, out);
    BuildProgress(scene, canvasObject, settings, out);
    BuildCoins(scene, canvasObject, settings, out);
    BuildStart(scene, canvasObject, settings, out);
    BuildSettings(scene, canvasObject, settings, out);
    // The garage is optional: without a look catalogue this step is skipped and the other screens
    // are built as usual. It needs the Start screen's object, so it must come after BuildStart.
    if (const LookCatalogue* looks = LookCatalogue::Find(scene.GetResources())) {
        out.garage = &BuildGarage(scene, canvasObject, out.start->GetObject(), *looks);
    }
    BuildCountdown(scene, canvasObject, settings, out);
    // The coin line ends at 170 - 70 = 100 and the bonus label below it starts at 40 + 55 = 95, so
    // the two do not overlap. The next button's top is further down, at -245.
    out.success = &BuildResult<Success>(scene, canvasObject, "Success", settings.success, &Success::successText,
                                        "YOU WIN!", kGold, "NEXT", "button_go");
    // Under the coin line, the win bonus as it is added.
    out.success->bonusText = &MakeBaseText(scene, out.success->GetObject(), "SuccessBonus",
                                           {kCentre, kCentre, {0.0f, 40.0f}, {900.0f, 110.0f}}, "", 70.0f, kGold);
    out.lose = &BuildResult<Lose>(scene, canvasObject, "Lose", settings.lose, &Lose::loseText, "YOU LOST", kRetry,
                                  "RETRY", "button_retry");
    // Takes the objects of Start, Success and Lose, so all three must exist by now.
    BestResults::Build(scene, canvasObject, out.start->GetObject(), out.success->GetObject(), out.lose->GetObject());
    // Built last so that the curtain covers everything else, the results included.
    BuildSplash(scene, canvasObject, settings, out);

    canvasObject.SetActive(true);
    return out;
}

// Reads the settings from the scene's resources and passes them to the other overload. There are
// no fallback values here, so missing settings end in an exception before any object is created.
Screens BuildScreens(Platform::Scene& scene, SceneObject& parent) {
    const ScreenSettings* settings = ScreenSettings::Find(scene.GetResources());
    if (!settings) throw std::runtime_error("The content has no screen settings (screens.json).");
    return BuildScreens(scene, parent, *settings);
}

}  // namespace Velomire::UI
