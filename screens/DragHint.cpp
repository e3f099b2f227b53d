/*
 * Teaches the two drag directions by watching the player's input against the track ahead. The
 * countdown decides whether this race offers the hint, so it has to come before the race start,
 * which clears both targets and looks up one stretch for each direction. From then on each late
 * update adds up the dragging and shows or fades one lesson at a time. Learning both ways or
 * ending the race stores the seen flag and withdraws the offer.
 */
#include "screens/DragHint.h"

#include "game/levels/LevelRoadBlock.h"
#include "game/services/AnalyticsManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/InputManager.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Velomire::UI {

using Quarnix::Callback;
using Quarnix::Events;

namespace {

// Stretches closer than this along the track are taught as one.
constexpr float kJoinMetres = 0.5f;

}  // namespace

void DragHint::Subscribe() {
    Events::CountdownStarted += Callback<>::Bind<&DragHint::OnCountdownStarted>(this);
    Events::GameStarted += Callback<>::Bind<&DragHint::OnGameStarted>(this);
    Events::GameLosed += Callback<>::Bind<&DragHint::OnRaceOver>(this);
    Events::GameSucceed += Callback<>::Bind<&DragHint::OnRaceOver>(this);
    // A reset only hides the hint. It does not store the seen flag, unlike the two race endings
    // above.
    Events::PreReset += Callback<>::Bind<&DragHint::Hide>(this);
}

void DragHint::Unsubscribe() {
    Events::CountdownStarted -= Callback<>::Bind<&DragHint::OnCountdownStarted>(this);
    Events::GameStarted -= Callback<>::Bind<&DragHint::OnGameStarted>(this);
    Events::GameLosed -= Callback<>::Bind<&DragHint::OnRaceOver>(this);
    Events::GameSucceed -= Callback<>::Bind<&DragHint::OnRaceOver>(this);
    Events::PreReset -= Callback<>::Bind<&DragHint::Hide>(this);
}

bool DragHint::WasSeen() { return Platform::PlayerSettings::GetInt(SeenKey, 0) != 0; }

const char* DragHint::CaptionFor(Lesson which) {
    switch (which) {
        case Lesson::Grow:
            return "\u25B2 DRAG UP TO GROW";
        case Lesson::Shrink:
            return "\u25BC DRAG DOWN TO SHRINK";
        case Lesson::None:
            break;
    }
    return "";
}

bool DragHint::HasLearned(Lesson which) const {
    // None has to be ruled out first, because TargetFor returns the shrink target for anything
    // other than Grow.
    return which != Lesson::None && TargetFor(which).dragged >= learnedDrag;
}

void DragHint::OnCountdownStarted() {
    // Asked before the race is counted as started: a fresh install has started none.
    isOffered = !WasSeen() && Platform::PlayerSettings::GetInt(AnalyticsManager::LevelCountKey, 0) == 0;
}

void DragHint::OnGameStarted() {
    if (!isOffered) return;
    // A default Target has from 1 and to 0, which means no stretch. Both are cleared before
    // FindTargets, which writes only the sizes it finds, so nothing is carried over from the
    // previous race.
    grow = {};
    shrink = {};
    shown = Lesson::None;
    FindTargets();
    Show();
    if (lesson) lesson->GetObject().SetActive(false);
}

void DragHint::OnRaceOver() {
    if (isOffered) Remember();
    Hide();
}

// Clearing isOffered also stops OnLateUpdate from doing any more work until a later countdown
// offers the hint again.
void DragHint::Remember() {
    isOffered = false;
    if (!WasSeen()) Platform::PlayerSettings::SetInt(SeenKey, 1);
}

void DragHint::FindTargets() {
    // The stretches asking for each size in world x; touching ones (a staircase of canopies) are
    // one stretch, and the first of each size is the lesson's.
    std::vector<std::pair<float, float>> spans[2];
    std::vector<LevelRoadBlock*> blocks;
    GetObject().GetScene().FindComponents(blocks);
    for (const LevelRoadBlock* block : blocks) {
        const Platform::Transform& t = block->GetTransform();
        for (const LevelRoadBlock::MarkedStretch& stretch : block->GetMarkedStretches()) {
            // Only stretches marked exactly 0 (small) or 1 (big) are taught; sizes in between are
            // skipped.
            if (stretch.scale != 0.0f && stretch.scale != 1.0f) continue;
            const float from = t.TransformPoint({stretch.from, 0.0f, 0.0f}).x;
            const float to = t.TransformPoint({stretch.to, 0.0f, 0.0f}).x;
            // Index 1 holds the big stretches and 0 the small ones. The ends are ordered here
            // because a turned block can swap them in world x.
            spans[stretch.scale == 1.0f ? 1 : 0].emplace_back(std::min(from, to), std::max(from, to));
        }
    }
    for (int big = 0; big < 2; ++big) {
        std::vector<std::pair<float, float>>& list = spans[big];
        if (list.empty()) continue;
        std::sort(list.begin(), list.end());
        Target& target = big ? grow : shrink;
        target.from = list.front().first;
        target.to = list.front().second;
        // Sorted by start, spans are merged until the first real gap. With 10 to 14, 14.3 to 18
        // and 30 to 35, the second starts within 14.5 and extends the target to 18; the third
        // starts beyond 18.5 and ends the search, leaving 10 to 18.
        for (const auto& [from, to] : list) {
            if (from > target.to + kJoinMetres) break;
            // A span can lie inside an earlier one, so the end never moves back: 10 to 20 followed
            // by 12 to 15 stays at 20.
            target.to = std::max(target.to, to);
        }
    }
}

void DragHint::ShowLesson(Lesson which) {
    // Set before the null check, so the lesson's progress is tracked the same way when there is
    // nothing to draw.
    shown = which;
    if (!lesson) return;
    if (caption) caption->SetText(CaptionFor(which));
    lesson->GetObject().SetActive(true);
    // Running sequences are stopped first: the previous lesson's fade-out ends by switching this
    // same object off, which would take the new lesson with it.
    lesson->KillSequences(false);
    lesson->SetFadeAll(0.0f);
    lesson->FadeAll(1.0f, fadeTime, Platform::Ease::OutSine, {});
    if (finger) {
        // Around where it was laid out, starting at the end the drag comes from, so the first slide
        // goes the way to drag.
        if (std::isnan(fingerHome)) fingerHome = finger->GetAnchoredPositionY();
        // The end mirrors the start around the home height. With home 200 and travel 110, Grow
        // slides from 90 up to 310 and Shrink from 310 down to 90.
        const float start = fingerHome + (which == Lesson::Grow ? -fingerTravel : fingerTravel);
        const float end = 2.0f * fingerHome - start;
        finger->KillSequences(false);
        finger->SetAnchoredPositionY(start);
        finger
            ->Sequence({finger->MoveAnchoredY(end, fingerTime).SetEase(Platform::Ease::InOutSine),
                        finger->MoveAnchoredY(start, fingerTime).SetEase(Platform::Ease::InOutSine)})
            .SetLoops(-1);
    }
}

// Call it only while a lesson is shown; with None, TargetFor would mark the shrink target as done.
// The done mark keeps the lesson from coming back while the wheel is still inside its stretch.
void DragHint::FadeLesson() {
    TargetFor(shown).done = true;
    shown = Lesson::None;
    if (!lesson) return;
    Quarnix::Core::Base* fading = lesson;
    lesson->FadeAll(0.0f, fadeTime, Platform::Ease::InSine, [fading] { fading->GetObject().SetActive(false); });
}

void DragHint::OnLateUpdate() {
    if (!isOffered) return;
    const float axis = InputManager::GetVertical();
    // Each direction keeps its own positive total, and dragging back takes nothing off the other.
    // Four updates at 0.25 reach a learnedDrag of 1. Dragging counts before any lesson shows, so a
    // way already learned is not taught.
    if (axis > 0.0f) grow.dragged += axis;
    if (axis < 0.0f) shrink.dragged -= axis;
    if (HasLearned(Lesson::Grow) && HasLearned(Lesson::Shrink)) {
        // Taught: whatever shows fades, and no later race offers the hint.
        if (shown != Lesson::None) FadeLesson();
        Remember();
        return;
    }
    Character* player = PlayerManager::GetPlayer();
    if (!player) return;
    const float x = player->GetPositionX();
    if (shown != Lesson::None) {
        // Learning the drag or passing the end of the stretch closes the lesson. The next one can
        // start on the following update at the earliest.
        if (HasLearned(shown) || x >= TargetFor(shown).to) FadeLesson();
        return;
    }
    // Grow is tried first, so it wins when both stretches are in range.
    for (Lesson which : {Lesson::Grow, Lesson::Shrink}) {
        const Target& target = TargetFor(which);
        if (target.done || target.from > target.to || HasLearned(which)) continue;
        // With a stretch from 120 to 140 and a lead of 50, the lesson can start from x 70 up to,
        // but not including, 140.
        if (x >= target.from - leadMetres && x < target.to) {
            ShowLesson(which);
            return;
        }
    }
}

}  // namespace Velomire::UI
