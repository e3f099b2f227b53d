#pragma once

#include "framework/ui/CanvasElement.h"

#include <cmath>
#include <string_view>

namespace Platform {
class Text;
}

namespace Velomire::UI {

/// The first race's lesson in the drag, on a fresh install only: shortly before the first stretch
/// that asks for a big wheel a finger slides up and down over "DRAG UP TO GROW", before the first
/// that asks for a small one over "DRAG DOWN TO SHRINK". Each lesson fades once the player has
/// dragged that way (or the stretch is behind the wheel); once both ways have been dragged, or the
/// race is over, the hint is never offered again. It shows and hides with the in-game screen.
class DragHint : public Quarnix::UI::CanvasElement {
public:
    /// The settings-store key that remembers the hint was given: 0 or absent until then; any
    /// other value means given, so a damaged value never brings it back.
    static constexpr std::string_view SeenKey = "dragHintSeen";

    enum class Lesson { None, Grow, Shrink };

    /// The lesson's finger and caption, faded in and out together.
    Quarnix::Core::Base* lesson = nullptr;
    /// The finger that slides up and down.
    Quarnix::Core::Base* finger = nullptr;
    Platform::Text* caption = nullptr;
    /// A lesson shows from this many metres before its stretch. Usually 50 (over 2 s at top speed).
    float leadMetres = 50.0f;
    /// Axis units of dragging one way that count as having dragged that way. Usually 1 (a tenth of
    /// the wheel's range).
    float learnedDrag = 1.0f;
    /// The finger's slide: half its travel (canvas units) and the seconds of one way.
    float fingerTravel = 110.0f;
    float fingerTime = 0.55f;
    /// Seconds of a lesson's fade in and out.
    float fadeTime = 0.3f;

    void Subscribe() override;
    void Unsubscribe() override;

    /// True while this race offers the hint.
    bool IsOffered() const { return isOffered; }
    /// The lesson on screen now, None while none is.
    Lesson GetShownLesson() const { return shown; }
    /// True once the player has dragged that way in this race.
    bool HasLearned(Lesson which) const;
    /// The caption of a lesson.
    static const char* CaptionFor(Lesson which);
    /// True when the store says the hint was already given.
    static bool WasSeen();

protected:
    void OnLateUpdate() override;

private:
    struct Target {
        /// World x of the stretch's start and end; from > to when the track has none.
        float from = 1.0f;
        float to = 0.0f;
        bool done = false;
        float dragged = 0.0f;
    };

    void OnCountdownStarted();
    void OnGameStarted();
    void OnRaceOver();
    void FindTargets();
    void ShowLesson(Lesson which);
    void FadeLesson();
    void Remember();
    Target& TargetFor(Lesson which) { return which == Lesson::Grow ? grow : shrink; }
    const Target& TargetFor(Lesson which) const { return which == Lesson::Grow ? grow : shrink; }

    bool isOffered = false;
    /// The finger's laid-out height, read the first time a lesson shows.
    float fingerHome = NAN;
    Lesson shown = Lesson::None;
    Target grow;
    Target shrink;
};

}  // namespace Velomire::UI
