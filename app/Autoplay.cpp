/*
 * Drives the game with simulated finger events as a state machine: wait for the start screen, sit
 * out the countdown, race, leave the result screen, and go round again. A step lets the bot act
 * first and then runs one game frame, so a result announced during that frame is only flagged and
 * gets handled on the bot's next turn. While racing, the perception supplies a view, the strategy
 * turns it into a wanted scale, and the difference becomes a touchpad drag. Begin must succeed
 * before the first Step, because later frames use the screens it finds without checking them.
 */
#include "app/Autoplay.h"

#include "app/FingerDrag.h"
#include "app/GameRuntime.h"

#include "screens/CanvasPlacement.h"
#include "screens/Garage.h"
#include "screens/Lose.h"
#include "screens/Splash.h"
#include "screens/Start.h"
#include "screens/Success.h"

#include "game/flow/GameManager.h"
#include "game/levels/LevelsManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/InputManager.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/Touchpad.h"

#include "framework/events/Events.h"
#include "framework/ui/ButtonColor.h"

#include "platform/engine/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Velomire::App {

namespace {

using Quarnix::Callback;
using Quarnix::Events;

// How long the bot looks at the start screen before its first press, in real seconds.
constexpr double kStartScreenSeconds = 0.5;
// Scale differences below this are not worth a drag.
constexpr float kScaleTolerance = 0.02f;

}  // namespace

// The callbacks are bound to this object's address, and the runtime is held by reference, so it
// has to outlive the bot. Each subscription here needs its matching removal in the destructor, or
// the static events would go on calling a destroyed object.
Autoplay::Autoplay(GameRuntime& r, std::unique_ptr<BotStrategy> s) : runtime(r), strategy(std::move(s)) {
    Events::GameStarted += Callback<>::Bind<&Autoplay::OnGameStarted>(this);
    Events::GameSucceed += Callback<>::Bind<&Autoplay::OnGameSucceed>(this);
    Events::GameLosed += Callback<>::Bind<&Autoplay::OnGameLosed>(this);
    Events::PlayerReachedFinish += Callback<>::Bind<&Autoplay::OnPlayerReachedFinish>(this);
    Events::OpponentReachedFinish += Callback<>::Bind<&Autoplay::OnOpponentReachedFinish>(this);
}

Autoplay::~Autoplay() {
    Events::GameStarted -= Callback<>::Bind<&Autoplay::OnGameStarted>(this);
    Events::GameSucceed -= Callback<>::Bind<&Autoplay::OnGameSucceed>(this);
    Events::GameLosed -= Callback<>::Bind<&Autoplay::OnGameLosed>(this);
    Events::PlayerReachedFinish -= Callback<>::Bind<&Autoplay::OnPlayerReachedFinish>(this);
    Events::OpponentReachedFinish -= Callback<>::Bind<&Autoplay::OnOpponentReachedFinish>(this);
}

// Moves the bot out of the countdown. The race clock, the road and the recorder are all renewed
// here, and clearing resultIn matters most: a flag left from the last race would make the next
// Racing frame close this one at once.
void Autoplay::OnGameStarted() {
    raceStart = runtime.GetScene().GetTime().time;
    perception.ReadRoad(runtime.GetScene());
    resultIn = false;
    race.Start();
    inFlightScale = 0.0f;
    EnterPhase(Phase::Racing);
}

// Crossings outside the Racing phase are ignored, so they cannot alter the recorder between races.
void Autoplay::OnPlayerReachedFinish() {
    if (phase == Phase::Racing) race.PlayerCrossed();
}

void Autoplay::OnOpponentReachedFinish() {
    if (phase == Phase::Racing) race.OpponentCrossed();
}

// Only flags the result. The phase stays Racing until the next bot frame, which lets the rest of
// this game frame run before the coins and the resting tile are read.
void Autoplay::OnGameSucceed() {
    resultIn = true;
    resultWon = true;
}

void Autoplay::OnGameLosed() {
    resultIn = true;
    resultWon = false;
}

bool Autoplay::FindScreens() {
    Platform::Scene& scene = runtime.GetScene();
    events = scene.FindSystem<Platform::EventSystem>();
    splash = scene.FindComponent<UI::Splash>(true);
    start = scene.FindComponent<UI::Start>(true);
    success = scene.FindComponent<UI::Success>(true);
    lose = scene.FindComponent<UI::Lose>(true);
    touchpad = scene.FindComponent<Touchpad>(true);
    return events && splash && start && success && lose && touchpad;
}

bool Autoplay::Play(int attempts, std::FILE* lines) {
    if (!Begin(lines)) return false;
    Progress progress;
    // A false answer from the hook leaves progress at Playing, which is why the return value below
    // tests for Stuck and not for Finished.
    while ((progress = Step(attempts)) == Progress::Playing) {
        if (afterFrame && !afterFrame()) break;
    }
    // The caller owns the file and may close it after this call, so the report lets go of it.
    report.SetLines(nullptr);
    return progress != Progress::Stuck && allFinished;
}

bool Autoplay::Begin(std::FILE* lines) {
    report.SetLines(lines);
    allFinished = true;
    if (!FindScreens()) {
        Platform::Log::Error(
            "autoplay: the game scene has no interface to play through (event system, splash, start, "
            "result screens and touchpad)");
        return false;
    }
    // The splash curtain has asked for the first reset when the scene loaded.
    EnterPhase(Phase::WaitingToStart);
    return true;
}

// The attempt count is checked after the game frame, so the step that records the last attempt
// also ends play, without pressing that result screen's next button. A timed-out race does not
// stop the run early: the remaining attempts are still played, and Stuck is answered at the end.
Autoplay::Progress Autoplay::Step(int attempts) {
    const Platform::Time& time = runtime.GetScene().GetTime();
    if (!Frame()) return Progress::Stuck;
    if (runFrame) {
        runFrame();
    } else {
        runtime.Frame();
    }
    // Once the result is flagged, neither sampling nor the time limit applies, though the phase is
    // still Racing.
    if (phase == Phase::Racing && !resultIn) race.Sample(static_cast<float>(time.time - raceStart));
    if (phase == Phase::Racing && !resultIn && time.time - raceStart > kMaxRaceSeconds) {
        Platform::Log::Error("autoplay: level " + std::to_string(LevelsManager::GetLevel()) +
                             " did not finish within " + std::to_string(static_cast<int>(kMaxRaceSeconds)) +
                             " s of racing; counting it as lost");
        allFinished = false;
        Events::RequestGameLose.Call();
    }
    if (phase == Phase::Result && static_cast<int>(results.size()) >= attempts) {
        return allFinished ? Progress::Finished : Progress::Stuck;
    }
    return Progress::Playing;
}

// Restarts the screen timeout and forgets any readiness seen earlier. Phase changes go through
// here so that a wait is never measured from an older phase.
void Autoplay::EnterPhase(Phase next) {
    phase = next;
    phaseStart = runtime.GetScene().GetTime().unscaledTime;
    readySince = -1.0;
}

bool Autoplay::StartScreenReady() const {
    // The curtain takes every press while it is up, so the bot waits until it has gone.
    return start->GetState() == UI::Start::State::Shown && splash->GetState() == UI::Splash::State::Hidden &&
           !GameManager::IsCountdownStarted();
}

Quarnix::UI::ButtonColor* Autoplay::ShownNextButton() const {
    if (success->GetObject().IsActiveInHierarchy()) return success->nextButton;
    if (lose->GetObject().IsActiveInHierarchy()) return lose->nextButton;
    return nullptr;
}

bool Autoplay::Frame() {
    const Platform::Time& time = runtime.GetScene().GetTime();
    const double now = time.unscaledTime;
    switch (phase) {
        case Phase::WaitingToStart:
            if (!StartScreenReady()) {
                // The pause has to be unbroken. If the screen is ready at 10.0 s, drops out at
                // 10.3 and returns at 10.4, the press comes no sooner than 10.9.
                readySince = -1.0;
                break;
            }
            if (readySince < 0.0) {
                readySince = now;
                // Runs once per unbroken stretch of readiness, ahead of the press that leads into
                // the race.
                if (shopping) Shop();
            }
            if (now - readySince >= kStartScreenSeconds) {
                Tap(TouchpadPoint());
                EnterPhase(Phase::Countdown);
            }
            break;
        case Phase::Countdown:
            // The countdown screen starts the race; OnGameStarted moves the bot on.
            break;
        case Phase::Racing:
            if (resultIn) {
                // The finger stays down from the first drag of a race to its end, so it is lifted
                // here before the result screen needs a tap of its own.
                if (fingerDown) ReleaseTouchpad();
                AttemptResult r = race.Finish(resultWon, time.time - raceStart);
                // Written before the move below, which takes the trace out of r.
                report.Write(r);
                results.push_back(std::move(r));
                EnterPhase(Phase::Result);
                break;
            }
            Steer();
            break;
        case Phase::Result:
            // The button takes presses only once its entrance is over.
            if (Quarnix::UI::ButtonColor* next = ShownNextButton(); next && next->IsInteractable()) {
                Tap(UI::CanvasPlacement::ScreenCentre(next->GetObject()));
                EnterPhase(Phase::WaitingToStart);
            }
            break;
    }
    // Racing is exempt because Step limits it by game time. The text table is indexed by the
    // phase's number, so its order must follow the Phase enum; the empty entry holds Racing's
    // place.
    if (phase != Phase::Racing && now - phaseStart > kMaxScreenWaitSeconds) {
        static constexpr const char* kWaitingFor[] = {"the start screen", "the countdown to start the race", "",
                                                      "the result screen's next button"};
        Platform::Log::Error("autoplay: level " + std::to_string(LevelsManager::GetLevel()) + ": waited " +
                             std::to_string(static_cast<int>(kMaxScreenWaitSeconds)) + " s for " +
                             kWaitingFor[static_cast<int>(phase)] + "; stopping");
        return false;
    }
    return true;
}

BotView Autoplay::CurrentView() const {
    return perception.See(static_cast<float>(runtime.GetScene().GetTime().time - raceStart));
}

// Turns the strategy's wish into at most one drag per frame. A negative wish means no opinion, and
// the wheel is left alone.
void Autoplay::Steer() {
    Character* player = PlayerManager::GetPlayer();
    if (!player) return;
    auto* scaler = player->GetComponent<CharacterWheelScaler>();
    const BotView view = CurrentView();
    float desired = strategy->DesiredScale(view);
    if (desired < 0.0f) return;

    // The last frame's drag reaches the wheel only in this frame's physics steps: count it as
    // made, or the finger would overshoot by a frame's movement each time.
    const float difference = desired - (view.playerScale + inFlightScale);
    inFlightScale = 0.0f;
    if (std::fabs(difference) < kScaleTolerance) return;
    if (!scaler || !InputManager::GetTouchpad()) return;
    const float dy = FingerDrag::ScreenPixelsFor(runtime.GetScene(), difference);
    if (dy == 0.0f) return;
    if (!fingerDown) PressTouchpad();
    // Remembers no more than one frame's limit of change, in either direction, for the next frame
    // to count as already made.
    inFlightScale = std::clamp(difference, -FingerDrag::kMaxScalePerFrame, FingerDrag::kMaxScalePerFrame);
    DragTouchpad(dy);
}

void Autoplay::Shop() {
    auto* garage = runtime.GetScene().FindComponent<UI::Garage>(true);
    UI::LookShop* shop = garage ? garage->GetShop() : nullptr;
    if (!shop) return;
    // Asks the shop again after each purchase, as the last answer is then owned. The first
    // purchase refused ends the spree; with looks offered cheapest first, the others would cost no
    // less.
    while (const UI::Look* look = shop->CheapestNotOwned()) {
        int missing = 0;
        if (shop->Buy(look->id, missing) != UI::LookShop::Purchase::Bought) return;
    }
}

Platform::Vector2 Autoplay::TouchpadPoint() const { return UI::CanvasPlacement::ScreenCentre(touchpad->GetObject()); }

// Press and lift go out back to back with no game frame between them, and the tracked finger state
// is not touched, so this is for use while no drag is under way.
void Autoplay::Tap(Platform::Vector2 screenPoint) {
    Platform::PointerEventData e;
    e.position = screenPoint;
    e.pressPosition = screenPoint;
    events->OnPointerDown(e);
    events->OnPointerUp(e);
}

// Starts at the touchpad's centre; later drags move on from there, since fingerAt carries the
// position between events.
void Autoplay::PressTouchpad() {
    Platform::PointerEventData e;
    fingerAt = TouchpadPoint();
    e.position = fingerAt;
    e.pressPosition = e.position;
    events->OnPointerDown(e);
    fingerDown = true;
}

void Autoplay::ReleaseTouchpad() {
    Platform::PointerEventData e;
    e.position = fingerAt;
    events->OnPointerUp(e);
    fingerDown = false;
}

void Autoplay::DragTouchpad(float dy) {
    Platform::PointerEventData e;
    e.delta = {0.0f, dy};
    // The position is moved before it is sent, so it already includes the delta: from y 300, a dy
    // of 12 reports 312.
    fingerAt = fingerAt + e.delta;
    e.position = fingerAt;
    events->OnPointerDrag(e);
}

}  // namespace Velomire::App
