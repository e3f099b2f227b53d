// velomire-moments: plays one level attempt headless with a bot, on the same fixed clock a
// --screenshot run uses, and prints the game times at which the moments worth a picture happen,
// one "NAME SECONDS" line each, so a script can ask the game for those very frames:
//   race_start  the race begins (the peak of "Go!")
//   jump        the middle of the longest spell with the player's wheel in the air under the
//               jump framing
//   far         the far framing, once its change has run
//   finish      the player's wheel reaches the finish tiles
//   result      the result screen has settled: its next button takes presses
// A moment the level never has (no far framing on its track, say) prints no line.
// Takes the game's own options: velomire-moments --data-dir DIR --seed N --autoplay BOT --levels 1

#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/CommandLine.h"
#include "app/GameRuntime.h"

#include "screens/Lose.h"
#include "screens/Success.h"

#include "game/camera/CameraTrigger.h"
#include "game/flow/GameManager.h"
#include "game/levels/CameraTriggerPlace.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterGroundDetector.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"
#include "framework/ui/ButtonColor.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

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

struct Moments {
    std::optional<double> raceStart;
    std::optional<double> jump;
    double longestJump = 0.0;
    std::optional<double> far;
    std::optional<double> finish;
    std::optional<double> result;
};

/// Watches the game after every frame the bot plays.
class Watcher {
public:
    explicit Watcher(Platform::Scene& scene) : scene(scene) {
        success = scene.FindComponent<Velomire::UI::Success>(true);
        lose = scene.FindComponent<Velomire::UI::Lose>(true);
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
    return 0;
}
