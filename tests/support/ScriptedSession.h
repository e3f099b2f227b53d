#pragma once

#include <optional>
#include <vector>

namespace Platform {
class Scene;
}
namespace Quarnix::UI {
class ButtonColor;
}
namespace Velomire {
class LevelRoadBlock;
}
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

}  // namespace TestSupport
