#include "app/BotStrategy.h"

#include <algorithm>
#include <cmath>
#include <random>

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

/// Reads the road ahead the way a player does, with a player's limits: it sees only the road on
/// screen, notices a change of what is coming only after a reaction time, and its finger needs
/// time to drag the wheel across its range. It asks for the next size as far ahead as the wheel
/// travels while it reacts and drags, or as far as the screen shows if that is nearer.
class SmartBot : public BotStrategy {
public:
    explicit SmartBot(std::uint64_t seed) : random(seed), reaction(kFastestReaction, kSlowestReaction) {}

    float DesiredScale(const BotView& view) override {
        if (!view.favouredScaleAt) return -1.0f;
        Perceive(view);
        if (pendingScale >= 0.0f && view.time >= pendingDue) {
            target = pendingScale;
            pendingScale = -1.0f;
        }
        if (target < 0.0f) return -1.0f;
        return FingerStep(view);
    }

private:
    /// Reaction times are drawn per noticed change, between these, in seconds.
    static constexpr float kFastestReaction = 0.2f;
    static constexpr float kSlowestReaction = 0.25f;
    /// The finger drags the wheel across its whole range in no less than this, in seconds.
    static constexpr float kFullChangeSeconds = 0.3f;
    /// A drag reaches the wheel a frame or two after the finger moves, in seconds.
    static constexpr float kLatencySeconds = 0.1f;
    static constexpr float kMarginMetres = 3.0f;
    /// How far the finger may run ahead of the wheel it drags, in scale, before it starts again
    /// from where the wheel is.
    static constexpr float kFingerSlack = 0.15f;

    /// What the road asks for now, as far as the screen shows; a change starts the reaction clock.
    void Perceive(const BotView& view) {
        const float speed = std::max(0.0f, view.playerSpeed);
        const float lookAhead = kMarginMetres + speed * (kSlowestReaction + kFullChangeSeconds + kLatencySeconds);
        const float readAt = std::max(view.playerX, std::min(view.playerX + lookAhead, view.viewAheadX));
        float seen = view.favouredScaleAt(readAt);
        if (seen < 0.0f) seen = view.favouredScaleAt(view.playerX);
        if (seen < 0.0f || seen == noticed) return;
        noticed = seen;
        if (seen == target) {
            pendingScale = -1.0f;
            return;
        }
        pendingScale = seen;
        pendingDue = view.time + reaction(random);
    }

    /// The scale the finger reaches this frame on its way to the target. The finger keeps its own
    /// place: the wheel shows a drag only a frame later, so starting each frame from the wheel's
    /// scale would lose every other frame's movement.
    float FingerStep(const BotView& view) {
        const float elapsed = lastTime < 0.0f ? 0.0f : std::max(0.0f, view.time - lastTime);
        lastTime = view.time;
        const float reach = elapsed / kFullChangeSeconds;
        const float slack = std::max(kFingerSlack, 2.0f * reach);
        if (finger < 0.0f) finger = view.playerScale;
        finger = std::clamp(finger, view.playerScale - slack, view.playerScale + slack);
        const float difference = target - finger;
        finger = std::fabs(difference) <= reach ? target : finger + std::copysign(reach, difference);
        return finger;
    }

    std::mt19937_64 random;
    std::uniform_real_distribution<float> reaction;
    /// The last size the road was seen to ask for, and the size the finger is working towards.
    float noticed = -1.0f;
    float target = -1.0f;
    /// A noticed change not yet reacted to, and when the reaction comes.
    float pendingScale = -1.0f;
    float pendingDue = 0.0f;
    float lastTime = -1.0f;
    /// Where the finger has taken the wheel, in scale; negative before its first drag.
    float finger = -1.0f;
};

}  // namespace

std::unique_ptr<BotStrategy> BotStrategy::Create(const std::string& name, std::uint64_t seed) {
    if (name == "idle") return std::make_unique<IdleBot>();
    if (name == "big") return std::make_unique<FixedSizeBot>(1.0f);
    if (name == "small") return std::make_unique<FixedSizeBot>(0.0f);
    if (name == "smart") return std::make_unique<SmartBot>(seed);
    return nullptr;
}

}  // namespace Velomire::App
