/*
 * Runs the whole game inside a test by building a headless runtime, swapping in recording services
 * and stepping its frames by hand. Launch has to succeed before frames are run or a finger is
 * used, since those calls go straight to the runtime; the lookups and the frame and time getters
 * cope without one. Finger calls keep each pointer's last position and pass events to the scene's
 * event system. The recorder at the end subscribes to game events and stamps each raise with the
 * harness's frame number.
 */
#include "support/GameHarness.h"

#include "screens/CanvasPlacement.h"
#include "screens/ClassState.h"

#include "framework/ui/CanvasElement.h"
#include "framework/ui/CanvasManager.h"

#include "platform/analytics/AnalyticsClient.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace TestSupport {

// The log sink is in place before Launch, so error lines logged while the scene is being built are
// collected too.
GameHarness::GameHarness(std::uint64_t s) : seed(s) {
    Velomire::UI::ResetClassState();
    Platform::Log::SetSink([this](Platform::LogLevel level, std::string_view line) {
        if (level == Platform::LogLevel::Error) errors.emplace_back(line);
    });
}

GameHarness::~GameHarness() {
    // The game is torn down before the class-level state is reset, so anything its destructors
    // change in that state is cleared as well.
    runtime.reset();
    Velomire::UI::ResetClassState();
}

bool GameHarness::Launch() {
    Velomire::App::Options options;
    options.headless = true;
    options.seed = seed;
    if (const char* assets = std::getenv("VELOMIRE_ASSETS")) options.assetsDir = assets;
    runtime = std::make_unique<Velomire::App::GameRuntime>(options);
    // The store and the recorders are installed between construction and Start, so whatever the
    // game reads, plays or reports while starting already goes to them.
    runtime->UseSettingsStore(&settings);
    Platform::Haptics::Set(&haptics);
    Platform::Audio::Set(&audio);
    Platform::AnalyticsClient::Set(&analytics);
    if (runtime->Start(startError)) return true;
    // Dropping the failed runtime puts the harness back in its unlaunched state, in which lookups
    // find nothing and the frame count is 0.
    runtime.reset();
    return false;
}

Platform::Scene& GameHarness::GetScene() { return runtime->GetScene(); }

Platform::EventSystem& GameHarness::GetEventSystem() { return GetScene().GetSystem<Platform::EventSystem>(); }

void GameHarness::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) runtime->Frame(dt);
}

// Rounds to the nearest whole frame, as the float division may land just under one: 0.5 seconds is
// 30 frames, where truncation could give 29.
void GameHarness::RunSeconds(float seconds) { RunFrames(static_cast<int>(std::lround(seconds / kFrame))); }

bool GameHarness::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    const int maxFrames = static_cast<int>(std::lround(maxSeconds / kFrame));
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        runtime->Frame(kFrame);
    }
    // Checks once more so that a condition met by the very last frame still counts.
    return done();
}

long long GameHarness::GetFrame() const { return runtime ? runtime->GetScene().GetTime().frameCount : 0; }

double GameHarness::GetRealTime() const { return runtime ? runtime->GetScene().GetTime().unscaledTime : 0.0; }

void GameHarness::Press(float x, float y, int pointer) {
    const Platform::Vector2 at{x, y};
    fingers[pointer] = at;
    GetEventSystem().OnPointerDown({pointer, at, {}, at});
}

void GameHarness::Drag(float dx, float dy, int pointer) {
    // The position is carried over from Press or the previous Drag, so press first: an unknown
    // pointer would start from (0, 0).
    Platform::Vector2& at = fingers[pointer];
    const Platform::Vector2 delta{dx, dy};
    at += delta;
    GetEventSystem().OnPointerDrag({pointer, at, delta, {}});
}

void GameHarness::Release(int pointer) {
    const Platform::Vector2 at = fingers[pointer];
    // Forgets the finger, so the next touch with this pointer number has to begin with a Press.
    fingers.erase(pointer);
    GetEventSystem().OnPointerUp({pointer, at, {}, {}});
}

void GameHarness::Tap(float x, float y) {
    Press(x, y);
    Release();
}

Platform::SceneObject* GameHarness::FindObject(const std::string& name) const {
    return runtime ? runtime->GetScene().Find(name) : nullptr;
}

Platform::Vector2 GameHarness::ScreenCentreOf(const std::string& objectName) const {
    const Platform::SceneObject* object = FindObject(objectName);
    return object ? Velomire::UI::CanvasPlacement::ScreenCentre(*object) : Platform::Vector2{};
}

bool GameHarness::PressButton(const std::string& objectName) {
    const Platform::SceneObject* object = FindObject(objectName);
    if (!object || !object->IsActiveInHierarchy()) return false;
    const Platform::Vector2 centre = Velomire::UI::CanvasPlacement::ScreenCentre(*object);
    Tap(centre.x, centre.y);
    return true;
}

std::vector<std::string> GameHarness::GetShownScreens() const {
    std::vector<std::string> shown;
    const auto* manager = Find<Quarnix::UI::CanvasManager>();
    if (!manager) return shown;
    for (const Quarnix::UI::CanvasElement* element : manager->GetCanvasElements()) {
        // Comparing against Hidden keeps screens that are still on their way in or out in the
        // list.
        if (element->GetState() != Quarnix::UI::CanvasElement::State::Hidden)
            shown.push_back(element->GetObject().GetName());
    }
    return shown;
}

bool GameHarness::IsShown(const std::string& screenName) const {
    for (const std::string& name : GetShownScreens()) {
        if (name == screenName) return true;
    }
    return false;
}

std::string GameHarness::GetLabel(const std::string& objectName) const {
    const Platform::SceneObject* object = FindObject(objectName);
    const auto* label = object ? object->GetComponentInChildren<Platform::Text>(true) : nullptr;
    if (!label) {
        ADD_FAILURE() << "no text label on or below an object named '" << objectName << "'";
        return {};
    }
    return label->GetText();
}

EventRecorder::EventRecorder(GameHarness& g, std::initializer_list<std::pair<const char*, Quarnix::Event<>*>> events,
                             Probe p)
    : game(g), probe(std::move(p)) {
    for (const auto& [name, event] : events) {
        // The callback keeps the listener's address, which a deque leaves unchanged as more are
        // appended; a vector could move earlier listeners and leave their callbacks dangling.
        Listener& listener = listeners.emplace_back(Listener{this, name, event});
        *event += Quarnix::Callback<>::Bind<&Listener::OnRaised>(&listener);
    }
}

EventRecorder::~EventRecorder() {
    // Each callback points into this recorder, so it is removed before the listeners go; the
    // events must therefore outlive the recorder.
    for (Listener& listener : listeners) *listener.event -= Quarnix::Callback<>::Bind<&Listener::OnRaised>(&listener);
}

void EventRecorder::Note(const std::string& name) {
    // The raise is stored before the probe runs, so a probe that reads the recorder finds the
    // current raise as its last entry.
    raises.push_back({name, game.GetFrame()});
    if (probe) probe(name);
}

int EventRecorder::Count(const std::string& name) const {
    int count = 0;
    for (const Raise& r : raises) count += r.name == name ? 1 : 0;
    return count;
}

std::vector<std::string> EventRecorder::Names() const {
    std::vector<std::string> names;
    for (const Raise& r : raises) names.push_back(r.name);
    return names;
}

}  // namespace TestSupport
