/*
 * Keeps each level's best winning time and best finish tile in PlayerSettings and shows them on
 * the start, success and lose screens. Build attaches the component to the canvas and hands it the
 * labels it creates; from then on game events drive it. The pre-reset event refreshes the start
 * plate and blanks both result lines, the start event stamps raceStart, and a win or loss goes
 * through Record. The race time is the scene clock minus raceStart, so the start event has to come
 * before the win.
 */
#include "screens/BestResults.h"

#include "screens/Palette.h"
#include "screens/ScreenLayout.h"

#include "game/levels/LevelsManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/FinishCoinCollectTile.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <limits>

namespace Velomire::UI {

namespace {

using Palette::kGold;
using Palette::kPanel;
using Palette::kWhite;
using Platform::PlayerSettings;
using Quarnix::Callback;
using Quarnix::Events;

// What a missing time reads as: slower than any race.
constexpr int kNoTime = std::numeric_limits<int>::max();

void SetLine(Platform::Text* line, const std::string& text) {
    if (line) line->SetText(text);
}

}  // namespace

BestResults& BestResults::Build(Platform::Scene& scene, Platform::SceneObject& canvas, Platform::SceneObject& start,
                                Platform::SceneObject& success, Platform::SceneObject& lose) {
    using Place = ScreenLayout::Place;
    auto& best = canvas.AddComponent<BestResults>();
    // Over the level caption: below it stand the riders' helmets in the start close-up, and left of
    // the plate the settings strip unfolds.
    Platform::SceneObject& plate = ScreenLayout::Rect(
        scene, start, "BestPlate", Place{{0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, -462.0f}, {640.0f, 84.0f}});
    ScreenLayout::AddImage(plate, kPanel, Platform::Image::Shape::Pill).SetOutline(6.0f, kWhite);
    best.startLine = &ScreenLayout::AddLabel(ScreenLayout::Fill(scene, plate, "BestText"), "", 46.0f, kWhite);
    // Hidden until OnPreReset finds a saved best for the level.
    plate.SetActive(false);
    best.startPlate = &plate;
    auto line = [&](Platform::SceneObject& screen, const std::string& name) {
        Platform::SceneObject& object = ScreenLayout::Rect(
            scene, screen, name, Place{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -120.0f}, {1000.0f, 100.0f}});
        return &ScreenLayout::AddLabel(object, "", 64.0f, kGold);
    };
    best.successLine = line(success, "SuccessNewBest");
    best.loseLine = line(lose, "LoseNewBest");
    return best;
}

// Adding 50 before dividing by 100 rounds to the nearest tenth: 83449 gives 834 and "83.4 s",
// 83450 gives 835 and "83.5 s". The sum is done in long long so that a value near the int limit
// cannot overflow.
std::string BestResults::FormatTime(int milliseconds) {
    const long long tenths = (static_cast<long long>(milliseconds) + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

std::string BestResults::StartText(int level) {
    const int time = PlayerSettings::GetInt(TimeKey(level), kNoTime);
    const int tile = PlayerSettings::GetInt(TileKey(level), 0);
    // A value no race can leave (a damaged one) is not shown as a best.
    const bool hasTime = time > 0 && time != kNoTime;
    // Zero is also the default for a missing key, so it means no tile yet.
    const bool hasTile = tile > 0;
    if (hasTime && hasTile) return "BEST " + FormatTime(time) + "  TILE " + std::to_string(tile);
    if (hasTime) return "BEST " + FormatTime(time);
    if (hasTile) return "BEST TILE " + std::to_string(tile);
    return "";
}

void BestResults::OnCreate() {
    Events::PreReset += Callback<>::Bind<&BestResults::OnPreReset>(this);
    Events::GameStarted += Callback<>::Bind<&BestResults::OnGameStarted>(this);
    Events::GameSucceed += Callback<>::Bind<&BestResults::OnGameSucceed>(this);
    Events::GameLosed += Callback<>::Bind<&BestResults::OnGameLosed>(this);
}

// Mirrors OnCreate binding for binding; one left behind would still point at this component after
// it is gone.
void BestResults::OnDestroy() {
    Events::PreReset -= Callback<>::Bind<&BestResults::OnPreReset>(this);
    Events::GameStarted -= Callback<>::Bind<&BestResults::OnGameStarted>(this);
    Events::GameSucceed -= Callback<>::Bind<&BestResults::OnGameSucceed>(this);
    Events::GameLosed -= Callback<>::Bind<&BestResults::OnGameLosed>(this);
}

// An empty text hides the whole plate, so a level without a best shows no blank pill.
void BestResults::OnPreReset() {
    const std::string text = StartText(LevelsManager::GetLevel());
    SetLine(startLine, text);
    if (startPlate) startPlate->SetActive(!text.empty());
    SetLine(successLine, "");
    SetLine(loseLine, "");
}

void BestResults::OnGameStarted() { raceStart = GetScene().GetTime().time; }

void BestResults::OnGameSucceed() { Record(true, successLine); }

void BestResults::OnGameLosed() { Record(false, loseLine); }

// A loss can still set a tile best; only a win is timed.
void BestResults::Record(bool won, Platform::Text* line) {
    const int level = LevelsManager::GetLevel();
    std::string text;
    if (won) {
        const double seconds = GetScene().GetTime().time - raceStart;
        // The cap of 1e9 ms is applied before rounding, so the result fits an int and stays below
        // kNoTime.
        const int time = static_cast<int>(std::lround(std::fmin(seconds * 1000.0, 1e9)));
        const int best = PlayerSettings::GetInt(TimeKey(level), kNoTime);
        // A missing best reads as kNoTime, so a first win beats it, and a stored value of zero or
        // less is replaced. Equalling the best is not a new one.
        if (time > 0 && (best <= 0 || time < best)) {
            PlayerSettings::SetInt(TimeKey(level), time);
            text = "NEW BEST " + FormatTime(time);
        }
    }
    const Character* player = PlayerManager::GetPlayer();
    const FinishCoinCollectTile* tile = player ? player->GetFinishCoinCollectTile() : nullptr;
    if (tile && tile->GetCoinsCount() > PlayerSettings::GetInt(TileKey(level), 0)) {
        PlayerSettings::SetInt(TileKey(level), tile->GetCoinsCount());
        // With both records the line reads like "NEW BEST 83.5 s  TILE 50"; with the tile alone,
        // "NEW BEST TILE 50".
        text += (text.empty() ? "NEW BEST TILE " : "  TILE ") + std::to_string(tile->GetCoinsCount());
    }
    SetLine(line, text);
}

}  // namespace Velomire::UI
