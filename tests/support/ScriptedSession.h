#pragma once

#include "platform/engine/Vector2.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {
class Scene;
}
namespace Quarnix::UI {
class ButtonColor;
}
namespace Velomire {
class LevelRoadBlock;
class Touchpad;
}  // namespace Velomire
namespace Velomire::App {
class BotStrategy;
}
namespace Velomire::UI {
class Lose;
class Splash;
class Start;
class Success;
}  // namespace Velomire::UI

namespace TestSupport {

/// The screens a scripted play session watches to know when to tap: found once in the game's scene.
struct SessionScreens {
    Velomire::UI::Start* start = nullptr;
    Velomire::UI::Splash* splash = nullptr;
    Velomire::UI::Success* success = nullptr;
    Velomire::UI::Lose* lose = nullptr;

    /// The four screens of `scene`, switched off or not; a missing one stays nullptr.
    static SessionScreens Find(Platform::Scene& scene);
    /// True when all four were found.
    bool Complete() const;
    /// The start screen is up and takes a tap: shown, the splash curtain gone, no countdown yet.
    bool StartReady() const;
    /// The next button of whichever result screen shows, once it takes presses; nullptr before.
    Quarnix::UI::ButtonColor* PressableNext() const;
};

/// What a window does each frame, for frames drawn offscreen at `width` × `height` pixels: every
/// canvas takes that screen size and every camera its aspect.
void FitScreen(Platform::Scene& scene, int width, int height);

/// How a scripted finger steers this frame: the vertical drag in screen pixels (up grows the wheel;
/// at most FingerDrag::kMaxScalePerFrame's worth either way) that brings the player's wheel toward the scale `strategy`
/// wants, reading the road's size hints as the bots do. `blocks` caches the scene's road blocks between calls. Nullopt
/// when the wheel is close enough, the strategy has no wish, or a part of the race is missing.
std::optional<float> SteeringDrag(Platform::Scene& scene, Velomire::App::BotStrategy& strategy,
                                  std::vector<Velomire::LevelRoadBlock*>& blocks);

/// How a scripted session's finger reaches the game: straight into the event system, or through a
/// real pointer. Positions are screen pixels from the drawing surface's bottom-left.
class SessionHand {
public:
    virtual ~SessionHand() = default;
    /// Whether the hand can act yet (a window still to be found, say); asked each frame until it is.
    virtual bool Ready() { return true; }
    /// Presses at `at` and lets go at once.
    virtual void Tap(Platform::Vector2 at) = 0;
    /// Puts the finger down at `at` unless it is down already; true when it may also drag in
    /// this frame.
    virtual bool Hold(Platform::Vector2 at) = 0;
    /// Moves the held finger `dy` pixels up (down when negative); `at` is where it was put down.
    virtual void Drag(Platform::Vector2 at, float dy) = 0;
    /// Lifts the finger if it is down.
    virtual void Lift() = 0;
};

/// One level played through the real screens, a step a frame: once the start screen takes taps it
/// is tapped (its caption kept), the race is driven by a held finger dragging toward the scale the
/// smart bot wants, the finger lifts when the race is won or lost, the result's next button is
/// pressed where it is drawn, and the caption of the start screen that follows ends the session.
class ScriptedSession {
public:
    enum class Step { Start, Race, Result, NextStart, Done };

    /// Watches the game running in `scene`; `hand` must outlive the session. Listens to the game's
    /// won and lost events until destroyed.
    ScriptedSession(Platform::Scene& scene, SessionHand& hand);
    ~ScriptedSession();
    ScriptedSession(const ScriptedSession&) = delete;
    ScriptedSession& operator=(const ScriptedSession&) = delete;

    /// True when the four screens and the touchpad were found.
    bool Complete() const;
    /// Runs the current step after one frame; false once the session is done or after five
    /// minutes of frames at 60 per second, so a stuck session still ends.
    bool AfterFrame();

    Step GetStep() const { return step; }
    int Frames() const { return frames; }
    bool Won() const { return won; }
    bool Lost() const { return lost; }
    /// The level captions the start screen showed, the first level's and the next one's.
    const std::vector<std::string>& Captions() const { return captions; }
    /// Where the finger goes down to start and to race.
    Platform::Vector2 TouchpadCentre() const;

private:
    void OnSucceed() { won = true; }
    void OnLosed() { lost = true; }
    void Race();

    Platform::Scene& scene;
    SessionHand& hand;
    SessionScreens screens;
    Velomire::Touchpad* touchpad = nullptr;
    std::unique_ptr<Velomire::App::BotStrategy> steering;
    std::vector<Velomire::LevelRoadBlock*> blocks;
    std::vector<std::string> captions;
    Step step = Step::Start;
    int frames = 0;
    bool won = false;
    bool lost = false;
};

}  // namespace TestSupport
