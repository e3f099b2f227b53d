// velomire-moments: plays one level attempt headless with a bot, on the same fixed clock a
// --screenshot run uses, and prints the game times at which the moments worth a picture happen,
// one "NAME SECONDS" line each, so a script can ask the game for those very frames:
//   race_start  the race begins (the peak of "Go!")
//   jump        the middle of the longest spell with the player's wheel in the air under the
//               jump framing
//   far         the far framing, once its change has run
//   finish      the player's wheel reaches the finish tiles
//   result      the result screen has settled: its next button takes presses
//   deck_ahead, ceiling_ahead, gap_ahead, slow_ahead
//               the first stretch of that look (a deck or gust pad to ride, a ceiling to slip
//               under, a gully, a slowing patch) is 1.5 s ahead of the player's wheel at its speed
//   rival_marker the other wheel's marker shows at the screen edge (after the race's first 3 s)
// A moment the level never has (no far framing on its track, say) prints no line.
// Takes the game's own options: velomire-moments --data-dir DIR --seed N --autoplay BOT --levels 1

#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/CommandLine.h"
#include "app/GameRuntime.h"

#include "screens/Lose.h"
#include "screens/RivalMarker.h"
#include "screens/Success.h"

#include "game/camera/CameraTrigger.h"
#include "game/flow/GameManager.h"
#include "game/levels/CameraTriggerPlace.h"
#include "game/levels/LevelRoadBlock.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterGroundDetector.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"
#include "framework/ui/ButtonColor.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/RigidBody2D.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Velomire::App::Autoplay;

// How long after a framing change its picture is taken, at most, so the change has run.
constexpr double kSettleSeconds = 1.2;
// A marked stretch's picture: this many seconds before the wheel reaches it.
constexpr double kAheadSeconds = 1.5;
// The rival's marker is pictured once the start's jostle is over.
constexpr double kMarkerAfterStart = 3.0;

using Marking = Velomire::LevelRoadBlock::Marking;
constexpr std::pair<Marking, const char*> kMarkings[] = {{Marking::Deck, "deck_ahead"},
                                                         {Marking::Ceiling, "ceiling_ahead"},
                                                         {Marking::Gap, "gap_ahead"},
                                                         {Marking::Slow, "slow_ahead"}};

struct Moments {
    std::optional<double> raceStart;
    std::optional<double> jump;
    double longestJump = 0.0;
    std::optional<double> far;
    std::optional<double> finish;
    std::optional<double> result;
    std::map<Marking, double> ahead;
    std::optional<double> rivalMarker;
};

/// Watches the game after every frame the bot plays.
class Watcher {
public:
    explicit Watcher(Platform::Scene& scene) : scene(scene) {
        success = scene.FindComponent<Velomire::UI::Success>(true);
        lose = scene.FindComponent<Velomire::UI::Lose>(true);
        marker = scene.FindComponent<Velomire::UI::RivalMarker>(true);
    }

    /// False once the result has settled: nothing later is asked for.
    bool AfterFrame() {
        const double now = scene.GetTime().time;
        if (moments.raceStart) NoteResult(now);
        if (moments.result) return false;
        if (!Velomire::GameManager::IsGameStarted()) return true;
        if (!moments.raceStart) {
            moments.raceStart = now;
            framing = "race";
            framingSince = now;
        }
        NoteFraming(now);
        Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
        if (!player) return true;
        if (!moments.finish && player->GetFinishCoinCollectTile()) moments.finish = now;
        NoteStretchesAhead(*player, now);
        if (!moments.rivalMarker && marker && marker->IsShowing() && now >= *moments.raceStart + kMarkerAfterStart)
            moments.rivalMarker = now;
        // The jump picture wants the wheel in the air and the jump framing on, both at once; the
        // other wheel may change the framing in mid-flight.
        const Velomire::CharacterGroundDetector* ground = player->GetGroundDetector();
        const bool jumping = ground && !ground->IsTouching() && framing == "jump";
        if (jumping && !jumpStart) jumpStart = now;
        if (!jumping && jumpStart) {
            const double length = now - *jumpStart;
            if (length > moments.longestJump) {
                moments.longestJump = length;
                moments.jump = *jumpStart + length * 0.5;
            }
            jumpStart.reset();
        }
        return true;
    }

    const Moments& Get() const { return moments; }

private:
    /// The first stretch of each look, in world x: its start, once the track is built.
    void NoteStretchesAhead(Velomire::Character& player, double now) {
        if (firstOf.empty()) {
            std::vector<Velomire::LevelRoadBlock*> blocks;
            scene.FindComponents(blocks);
            for (const Velomire::LevelRoadBlock* block : blocks) {
                for (const auto& stretch : block->GetMarkedStretches()) {
                    const float from = block->GetTransform().TransformPoint({stretch.from, 0.0f, 0.0f}).x;
                    auto [at, added] = firstOf.try_emplace(stretch.kind, from);
                    if (!added && from < at->second) at->second = from;
                }
            }
        }
        const float x = player.GetPositionX();
        const auto* body = player.GetComponent<Platform::RigidBody2D>();
        const float speed = body ? std::max(body->GetLinearVelocity().x, 1.0f) : 1.0f;
        for (const auto& [kind, from] : firstOf) {
            if (moments.ahead.count(kind) || x >= from) continue;
            if ((from - x) / speed <= kAheadSeconds) moments.ahead[kind] = now;
        }
    }

    void NoteFraming(double now) {
        triggers.clear();
        scene.FindComponents<Velomire::CameraTrigger>(triggers);
        for (Velomire::CameraTrigger* trigger : triggers) {
            const bool entered = trigger->isEntered;
            bool& was = seen[trigger];
            if (entered && !was) {
                const auto* place = trigger->GetObject().GetComponent<Velomire::CameraTriggerPlace>();
                if (place) {
                    LeaveFraming(now);
                    framing = place->stateName;
                    framingSince = now;
                }
            }
            was = entered;
        }
    }

    /// The far framing's picture: once its change has run, or half-way through a shorter stay.
    void LeaveFraming(double now) {
        if (framing == "far" && !moments.far) {
            const double stay = now - framingSince;
            moments.far = framingSince + (stay > 2.0 * kSettleSeconds ? kSettleSeconds : stay * 0.5);
        }
    }

    void NoteResult(double now) {
        const bool shown =
            (success && success->GetObject().IsActiveInHierarchy() && success->nextButton->IsInteractable()) ||
            (lose && lose->GetObject().IsActiveInHierarchy() && lose->nextButton->IsInteractable());
        if (!shown) return;
        LeaveFraming(now);
        moments.result = now;
    }

    Platform::Scene& scene;
    Velomire::UI::Success* success = nullptr;
    Velomire::UI::Lose* lose = nullptr;
    Velomire::UI::RivalMarker* marker = nullptr;
    std::map<Marking, float> firstOf;
    std::vector<Velomire::CameraTrigger*> triggers;
    std::map<const Velomire::CameraTrigger*, bool> seen;
    std::string framing;
    double framingSince = 0.0;
    std::optional<double> jumpStart;
    Moments moments;
};

}  // namespace

int main(int argc, char** argv) {
    Velomire::App::ParseResult parsed = Velomire::App::ParseCommandLine(argc, argv);
    if (parsed.exitCode) {
        std::fprintf(*parsed.exitCode == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
        return *parsed.exitCode;
    }
    Velomire::App::Options& options = parsed.options;
    if (options.autoplay.empty() || !options.screenshotFile.empty()) {
        std::fprintf(stderr, "velomire-moments: needs --autoplay BOT --levels 1, and takes no --screenshot\n");
        return 2;
    }
    options.headless = true;
    Velomire::App::GameRuntime runtime(options);
    std::string error;
    if (!runtime.Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    Watcher watcher(runtime.GetScene());
    Autoplay bot(runtime, Velomire::App::BotStrategy::Create(options.autoplay, options.seed.value_or(0)));
    bot.SetAfterFrame([&] { return watcher.AfterFrame(); });
    // One attempt more than the result: the bot waits on the result screen until it has settled.
    std::FILE* discard = std::fopen("/dev/null", "w");
    bot.Play(options.levels + 1, discard);
    if (discard) std::fclose(discard);
    const Moments& m = watcher.Get();
    if (!m.result) {
        std::fprintf(stderr, "velomire-moments: the attempt never reached a settled result screen\n");
        return 1;
    }
    const std::pair<const char*, const std::optional<double>*> lines[] = {
        {"race_start", &m.raceStart}, {"jump", &m.jump}, {"far", &m.far}, {"finish", &m.finish}, {"result", &m.result}};
    for (const auto& [name, value] : lines) {
        if (*value) std::printf("%s %.3f\n", name, **value);
    }
    for (const auto& [kind, name] : kMarkings) {
        const auto at = m.ahead.find(kind);
        if (at != m.ahead.end()) std::printf("%s %.3f\n", name, at->second);
    }
    if (m.rivalMarker) std::printf("rival_marker %.3f\n", *m.rivalMarker);
    return 0;
}
