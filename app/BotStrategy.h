#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Velomire::App {

/// What a bot sees each frame: the race, as a player would read it off the screen.
struct BotView {
    /// Game seconds since the race began; the bot's sense of time for reacting and dragging.
    float time = 0.0f;
    /// The player's wheel: world x (m), horizontal speed (m/s), current scale (0 small .. 1 big).
    float playerX = 0.0f;
    float playerSpeed = 0.0f;
    float playerScale = 1.0f;
    /// World x of the furthest road the screen shows ahead of the wheel, metres. Typically 10 to
    /// 20 m past the wheel in the race framing.
    float viewAheadX = 1.0e9f;
    /// The scale the road favours around a given world x, or a negative value where it does not say
    /// or where that stretch of road is not on screen.
    std::function<float(float)> favouredScaleAt;
};

/// A bot's decision for one frame: which scale it wants the wheel to have (negative: leave it).
class BotStrategy {
public:
    virtual ~BotStrategy() = default;
    /// Called every frame of the race.
    virtual float DesiredScale(const BotView& view) = 0;

    /// "idle", "big", "small" or "smart"; nullptr for any other name. The seed sets whatever
    /// varies from one run of a bot to the next (the smart bot's reaction times); the same seed
    /// plays the same way.
    static std::unique_ptr<BotStrategy> Create(const std::string& name, std::uint64_t seed = 0);
};

}  // namespace Velomire::App
