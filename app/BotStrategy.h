#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Velomire::App {

/// What a bot sees each frame: the race, as a player would read it off the screen.
struct BotView {
    /// The player's wheel: world x (m), horizontal speed (m/s), current scale (0 small .. 1 big).
    float playerX = 0.0f;
    float playerSpeed = 0.0f;
    float playerScale = 1.0f;
    /// The scale the road favours around a given world x, or a negative value where it does not say.
    std::function<float(float)> favouredScaleAt;
};

/// A bot's decision for one frame: which scale it wants the wheel to have (negative: leave it).
class BotStrategy {
public:
    virtual ~BotStrategy() = default;
    /// Called every frame of the race.
    virtual float DesiredScale(const BotView& view) = 0;

    /// "idle", "big", "small" or "smart"; nullptr for any other name.
    static std::unique_ptr<BotStrategy> Create(const std::string& name);
};

}  // namespace Velomire::App
