#include "app/BotStrategy.h"

#include <algorithm>

namespace Velomire::App {

namespace {

/// Never touches the wheel after the start press.
class IdleBot : public BotStrategy {
public:
    float DesiredScale(const BotView&) override { return -1.0f; }
};

/// Picks one size at the start and holds it.
class FixedSizeBot : public BotStrategy {
public:
    explicit FixedSizeBot(float scale_) : scale(scale_) {}
    float DesiredScale(const BotView&) override { return scale; }

private:
    float scale;
};

/// Reads the road a little ahead, the way a player watches what is coming, and sizes the wheel
/// for it in time: a finger needs about half a second to drag the wheel from one end of its range
/// to the other, so the bot looks as far ahead as the wheel travels in that time, plus a margin.
class SmartBot : public BotStrategy {
public:
    float DesiredScale(const BotView& view) override {
        if (!view.favouredScaleAt) return -1.0f;
        const float lookAhead = kMarginMetres + std::max(0.0f, view.playerSpeed) * kFullChangeSeconds;
        float ahead = view.favouredScaleAt(view.playerX + lookAhead);
        if (ahead >= 0.0f) {
            last = ahead;
            return ahead;
        }
        float here = view.favouredScaleAt(view.playerX);
        if (here >= 0.0f) last = here;
        return last;
    }

private:
    static constexpr float kFullChangeSeconds = 0.5f;
    static constexpr float kMarginMetres = 2.0f;

    float last = -1.0f;
};

}  // namespace

std::unique_ptr<BotStrategy> BotStrategy::Create(const std::string& name) {
    if (name == "idle") return std::make_unique<IdleBot>();
    if (name == "big") return std::make_unique<FixedSizeBot>(1.0f);
    if (name == "small") return std::make_unique<FixedSizeBot>(0.0f);
    if (name == "smart") return std::make_unique<SmartBot>();
    return nullptr;
}

}  // namespace Velomire::App
