/*
 * Plays one race from the start screen through the result and back to the start screen, as a state
 * machine advanced once per frame. The caller runs a frame, then calls AfterFrame, which reads the
 * screens and acts through the given hand until it returns false. During the race a bot strategy
 * picks a wheel scale, and SteeringDrag turns the difference from the current scale into a finger
 * movement. Complete must hold before the first AfterFrame, because the steps use the screens, the
 * touchpad and the strategy without null checks.
 */
#include "support/ScriptedSession.h"

#include "app/BotStrategy.h"
#include "app/FingerDrag.h"

#include "screens/CanvasPlacement.h"
#include "screens/Lose.h"
#include "screens/Splash.h"
#include "screens/Start.h"
#include "screens/Success.h"

#include "game/flow/GameManager.h"
#include "game/levels/LevelRoadBlock.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/InputManager.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/Touchpad.h"

#include "framework/events/Events.h"
#include "framework/ui/ButtonColor.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace TestSupport {

namespace {

// Five minutes at 60 frames a second.
constexpr int kMaxFrames = 60 * 300;

// The wheel scale the road's size hints favour at world x; negative where they say nothing.
float FavouredScaleAt(const std::vector<Velomire::LevelRoadBlock*>& blocks, float worldX) {
    for (const Velomire::LevelRoadBlock* block : blocks) {
        if (!block->GetObject().IsActiveInHierarchy()) continue;
        const Platform::Transform& t = block->GetTransform();
        for (const Velomire::LevelRoadBlock::SizeHint& hint : block->GetSizeHints()) {
            const float from = t.TransformPoint({hint.from, 0.0f, 0.0f}).x;
            const float to = t.TransformPoint({hint.to, 0.0f, 0.0f}).x;
            // The hint's ends are ordered after the transform, since a mirrored block swaps them.
            // The range excludes its far end, so where two hints meet, a point belongs to one of
            // them; if ranges overlap, the first found wins.
            if (worldX >= std::min(from, to) && worldX < std::max(from, to)) return hint.scale;
        }
    }
    return -1.0f;
}
}  // namespace

// Any of the four may stay null if the scene lacks that screen. Complete tells, and has to be true
// before StartReady or PressableNext is called, as both dereference the pointers.
SessionScreens SessionScreens::Find(Platform::Scene& scene) {
    SessionScreens screens;
    screens.start = scene.FindComponent<Velomire::UI::Start>(true);
    screens.splash = scene.FindComponent<Velomire::UI::Splash>(true);
    screens.success = scene.FindComponent<Velomire::UI::Success>(true);
    screens.lose = scene.FindComponent<Velomire::UI::Lose>(true);
    return screens;
}

bool SessionScreens::Complete() const { return start && splash && success && lose; }

bool SessionScreens::StartReady() const {
    // The start screen being shown is not enough: the splash may still cover it, or a countdown
    // may already be running.
    return start->GetState() == Velomire::UI::Start::State::Shown &&
           splash->GetState() == Velomire::UI::Splash::State::Hidden && !Velomire::GameManager::IsCountdownStarted();
}

Quarnix::UI::ButtonColor* SessionScreens::PressableNext() const {
    // At most one result screen is consulted, success first; with neither active, or its button
    // not yet interactable, the caller gets null and can ask again next frame.
    Quarnix::UI::ButtonColor* next = success->GetObject().IsActiveInHierarchy() ? success->nextButton
                                     : lose->GetObject().IsActiveInHierarchy()  ? lose->nextButton
                                                                                : nullptr;
    return next && next->IsInteractable() ? next : nullptr;
}

void FitScreen(Platform::Scene& scene, int width, int height) {
    const Platform::Vector2 size{static_cast<float>(width), static_cast<float>(height)};
    std::vector<Platform::Canvas*> canvases;
    scene.FindComponents<Platform::Canvas>(canvases, true);
    for (Platform::Canvas* canvas : canvases) canvas->SetScreenSize(size);
    std::vector<Platform::Camera*> cameras;
    scene.FindComponents<Platform::Camera>(cameras, true);
    // The height must not be zero; 1080 by 1920 gives an aspect of 0.5625.
    for (Platform::Camera* camera : cameras) camera->SetAspect(size.x / size.y);
}

std::optional<float> SteeringDrag(Platform::Scene& scene, Velomire::App::BotStrategy& strategy,
                                  std::vector<Velomire::LevelRoadBlock*>& blocks) {
    // The block list is gathered once and then reused across frames, so a caller that moves on to
    // another scene must pass an empty vector, or the pointers would refer to the old one.
    if (blocks.empty()) scene.FindComponents(blocks);
    Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
    auto* input = scene.FindComponent<Velomire::InputManager>();
    if (!player || !input) return std::nullopt;
    auto* scaler = player->GetComponent<Velomire::CharacterWheelScaler>();
    auto* body = player->GetComponent<Platform::RigidBody2D>();
    if (!scaler || !body) return std::nullopt;
    Velomire::App::BotView view;
    view.time = static_cast<float>(scene.GetTime().time);
    view.playerX = player->GetPositionX();
    view.playerSpeed = body->GetLinearVelocity().x;
    view.playerScale = scaler->GetScale();
    // Captures the caller's list by reference, which is sound as long as the strategy calls it
    // during DesiredScale and does not keep it.
    view.favouredScaleAt = [&blocks](float x) { return FavouredScaleAt(blocks, x); };
    const float desired = strategy.DesiredScale(view);
    // A negative wish means the strategy has no preference. The 0.02 dead band keeps the finger
    // still for tiny differences: 1.00 wanted at 0.99 does nothing, while 1.20 wanted at 1.00 asks
    // for the pixels that make up 0.20.
    if (desired < 0.0f || std::fabs(desired - view.playerScale) < 0.02f) return std::nullopt;
    const float dy = Velomire::App::FingerDrag::ScreenPixelsFor(scene, desired - view.playerScale);
    if (dy == 0.0f) return std::nullopt;
    return dy;
}

ScriptedSession::ScriptedSession(Platform::Scene& scene_, SessionHand& hand_)
    : scene(scene_),
      hand(hand_),
      screens(SessionScreens::Find(scene_)),
      touchpad(scene_.FindComponent<Velomire::Touchpad>(true)),
      steering(Velomire::App::BotStrategy::Create("smart")) {
    // The events hold a pointer to this session, so it must stay at one address until the
    // destructor takes both callbacks off again.
    Quarnix::Events::GameSucceed += Quarnix::Callback<>::Bind<&ScriptedSession::OnSucceed>(this);
    Quarnix::Events::GameLosed += Quarnix::Callback<>::Bind<&ScriptedSession::OnLosed>(this);
}

ScriptedSession::~ScriptedSession() {
    Quarnix::Events::GameSucceed -= Quarnix::Callback<>::Bind<&ScriptedSession::OnSucceed>(this);
    Quarnix::Events::GameLosed -= Quarnix::Callback<>::Bind<&ScriptedSession::OnLosed>(this);
}

bool ScriptedSession::Complete() const { return screens.Complete() && touchpad != nullptr && steering != nullptr; }

Platform::Vector2 ScriptedSession::TouchpadCentre() const {
    return Velomire::UI::CanvasPlacement::ScreenCentre(touchpad->GetObject());
}

bool ScriptedSession::AfterFrame() {
    ++frames;
    switch (step) {
        case Step::Start:
            if (hand.Ready() && screens.StartReady()) {
                // The caption is read before the tap, while the start screen still shows the level
                // about to be raced.
                captions.push_back(screens.start->levelText->GetText());
                hand.Tap(TouchpadCentre());
                step = Step::Race;
            }
            break;
        case Step::Race:
            Race();
            break;
        case Step::Result:
            // Waits here, frame after frame, until the result screen's button can be pressed;
            // tapping earlier would be lost and the step would have moved on regardless.
            if (Quarnix::UI::ButtonColor* next = screens.PressableNext()) {
                hand.Tap(Velomire::UI::CanvasPlacement::ScreenCentre(next->GetObject()));
                step = Step::NextStart;
            }
            break;
        case Step::NextStart:
            // Ready again means the next level's start screen is up; its caption becomes the
            // second entry, so the two can be compared.
            if (screens.StartReady()) {
                captions.push_back(screens.start->levelText->GetText());
                step = Step::Done;
            }
            break;
        case Step::Done:
            break;
    }
    // False means either finished or out of frames, 18,000 of them, so a caller has to look at the
    // session's state to tell which.
    return step != Step::Done && frames < kMaxFrames;
}

void ScriptedSession::Race() {
    // Checked before anything else so that the finger is lifted in the frame the result is seen,
    // leaving it free for the tap on the next button.
    if (won || lost) {
        hand.Lift();
        step = Step::Result;
        return;
    }
    // During the countdown the hand is left alone; steering begins once the game reports it has
    // started.
    if (!Velomire::GameManager::IsGameStarted()) return;
    const Platform::Vector2 at = TouchpadCentre();
    // Until the hand reports that it is holding the touchpad, no drag is sent; the next frame
    // tries again.
    if (!hand.Hold(at)) return;
    // Up grows the wheel.
    if (const std::optional<float> drag = SteeringDrag(scene, *steering, blocks)) hand.Drag(at, *drag);
}

}  // namespace TestSupport
