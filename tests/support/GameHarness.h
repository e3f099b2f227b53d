#pragma once

#include "app/GameRuntime.h"

#include "framework/events/Event.h"

#include "platform/analytics/RecordingAnalytics.h"
#include "platform/audio/RecordingAudio.h"
#include "platform/engine/Vector2.h"
#include "platform/haptics/RecordingHaptics.h"
#include "platform/storage/MemorySettingsStore.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class EventSystem;
class Scene;
}  // namespace Platform

namespace TestSupport {

/// The real game, headless: the scene the program builds from the game's own assets, on a fixed
/// 1/60 s clock, with an in-memory settings store (a fresh install unless a test stores values
/// before Launch), recording haptics and recording analytics. A finger is driven through the
/// interface's event system, exactly as the window's pointer events are. Class-level state of the
/// whole game is reset when the harness is made and again when it goes.
///
///     TestSupport::GameHarness game;
///     ASSERT_TRUE(game.Launch()) << game.GetStartError();
///     game.Tap(540, 960);                      // the first touch starts the countdown
///     game.RunUntil([] { return Velomire::GameManager::IsGameStarted(); }, 5.0f);
class GameHarness {
public:
    /// Seconds of one headless frame.
    static constexpr float kFrame = 1.0f / 60.0f;

    /// Resets class-level state; the game is not running yet.
    explicit GameHarness(std::uint64_t seed = 1);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    /// Builds and boots the game scene (the scene-loaded announcement included). False, with
    /// GetStartError() saying why, when the content or the scene cannot be made.
    bool Launch();
    const std::string& GetStartError() const { return startError; }

    Platform::Scene& GetScene();
    Platform::EventSystem& GetEventSystem();
    /// The component of type T anywhere in the scene, switched off or not; nullptr when none.
    template <typename T>
    T* Find() const;

    /// Runs frames of `dt` seconds (a display's refresh: 1/30, 1/60, 1/120).
    void RunFrames(int frames, float dt = kFrame);
    void RunSeconds(float seconds);
    /// Runs frames until `done` holds (checked before each) or `maxSeconds` of frames pass.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds);
    /// Frames run since launch.
    long long GetFrame() const;
    /// Real seconds run since launch.
    double GetRealTime() const;

    /// A finger goes down at a screen point (pixels from the bottom-left corner).
    void Press(float x, float y, int pointer = 0);
    /// The finger moves by (dx, dy) pixels, up positive. Like a window's moves, the event system
    /// hands the frame's moves on as one drag when the next frame starts.
    void Drag(float dx, float dy, int pointer = 0);
    /// The finger is lifted where it is.
    void Release(int pointer = 0);
    /// Press and Release at one point.
    void Tap(float x, float y);
    /// Taps the centre of the named interface object. False (and nothing pressed) when no object
    /// has that name or it is not shown; what the tap reaches is up to what lies on top there.
    bool PressButton(const std::string& objectName);
    /// The screen point at the centre of the named object's rectangle; (0, 0) when there is none.
    Platform::Vector2 ScreenCentreOf(const std::string& objectName) const;

    /// The names of the screens not hidden, in drawing order (bottom first).
    std::vector<std::string> GetShownScreens() const;
    /// Whether the named screen is showing, shown or hiding.
    bool IsShown(const std::string& screenName) const;
    /// What the text label on the named object (or the first one below it) says; empty, with a
    /// test failure, when there is no such label.
    std::string GetLabel(const std::string& objectName) const;

    Platform::RecordingHaptics& GetHaptics() { return haptics; }
    Platform::RecordingAudio& GetAudio() { return audio; }
    Platform::RecordingAnalytics& GetAnalytics() { return analytics; }
    /// The settings store the game reads and writes; values stored before Launch are a returning
    /// player's.
    Platform::MemorySettingsStore& GetSettings() { return settings; }
    /// Error lines the engine's log received since the harness was made.
    const std::vector<std::string>& GetErrors() const { return errors; }

private:
    Platform::SceneObject* FindObject(const std::string& name) const;

    Platform::MemorySettingsStore settings;
    Platform::RecordingHaptics haptics;
    Platform::RecordingAudio audio;
    Platform::RecordingAnalytics analytics;
    std::vector<std::string> errors;
    std::uint64_t seed;
    std::unique_ptr<Velomire::App::GameRuntime> runtime;
    std::string startError;
    std::map<int, Platform::Vector2> fingers;
};

/// Writes down every raise of the events it is given, with the frame it came in; a probe may
/// look at the game at each raise. Listeners run newest first, so a recorder made after Launch
/// hears each raise before the game does, and one made before Launch (to see the launch's own
/// events) hears it after the game's listeners: a raise they make inside comes first then.
class EventRecorder {
public:
    /// One raise.
    struct Raise {
        std::string name;
        long long frame = 0;
    };
    using Probe = std::function<void(const std::string& name)>;

    /// Records `events`, given as (name, event) pairs; frames are read from `game`.
    EventRecorder(GameHarness& game, std::initializer_list<std::pair<const char*, Quarnix::Event<>*>> events,
                  Probe probe = {});
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    const std::vector<Raise>& GetRaises() const { return raises; }
    /// How many times the named event was raised.
    int Count(const std::string& name) const;
    /// The names in order of raising.
    std::vector<std::string> Names() const;
    void Clear() { raises.clear(); }

private:
    struct Listener {
        EventRecorder* owner;
        std::string name;
        Quarnix::Event<>* event;
        void OnRaised() { owner->Note(name); }
    };
    void Note(const std::string& name);

    GameHarness& game;
    Probe probe;
    std::deque<Listener> listeners;
    std::vector<Raise> raises;
};

template <typename T>
T* GameHarness::Find() const {
    return runtime ? runtime->GetScene().FindComponent<T>(true) : nullptr;
}

}  // namespace TestSupport
