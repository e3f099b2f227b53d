#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace Platform {

/// A burst and stream emitter simulated in world space: particles leave the object's world position
/// in a cone around its emission direction, fall with gravity and die when their lifetime is over.
/// Every frame (per-frame hook) it advances by the scene's scaled frame time, or the real one when
/// asked. The particle buffer is sized once to the capacity, so playing allocates nothing. Random
/// values come from the engine's shared generator in a fixed order per particle (lifetime, speed,
/// direction, colour, size), so a seeded run repeats exactly.
class ParticleSystem : public Component {
public:
    /// One live particle, as the renderer reads it.
    struct Particle {
        /// World position, metres.
        Vector3 position;
        /// World velocity, metres per second.
        Vector3 velocity;
        Color color;
        /// Diameter, metres. Usually 0.1 to 0.3.
        float size = 0.0f;
        /// Seconds since it was emitted.
        float age = 0.0f;
        /// Seconds it lives in all.
        float lifetime = 0.0f;
    };

    struct Settings {
        /// Most particles alive at once; more are not emitted. Usually 100 to 500.
        int capacity = 256;
        /// Seconds one emission cycle lasts, at least 0.01. Usually 1 to 5.
        float duration = 1.0f;
        /// Starts a new cycle (with its burst) when one ends, until stopped.
        bool looping = false;
        /// Plays as soon as the component is created.
        bool playOnCreate = false;
        /// Particles per second through the cycle; 0 for bursts only.
        float rate = 0.0f;
        /// Particles emitted at once at the start of every cycle.
        int burstCount = 30;
        /// Lifetime range, seconds; each particle draws one value. Usually 1 to 3.
        float lifetimeMin = 1.0f;
        float lifetimeMax = 2.0f;
        /// Start speed range, metres per second.
        float speedMin = 4.0f;
        float speedMax = 8.0f;
        /// Full width of the emission cone, degrees: 0 a straight jet, 180 a half sphere.
        float spreadAngle = 30.0f;
        /// Cone axis in the object's local space (rotates with the object). Usually up.
        Vector3 direction{0.0f, 1.0f, 0.0f};
        /// World acceleration, metres per second squared.
        Vector3 gravity{0.0f, -9.81f, 0.0f};
        /// Each particle's colour is a random blend between these two.
        Color startColorA = Color::White();
        Color startColorB = Color::White();
        /// Size range, metres.
        float sizeMin = 0.1f;
        float sizeMax = 0.2f;
        /// Runs on real time, ignoring the global time scale.
        bool useUnscaledTime = false;
        /// 0: draws from the engine's shared generator. Otherwise from a generator of this system's
        /// own, seeded with this number when the settings are set: effects that come and go with
        /// play then never shift the numbers the rest of a seeded run draws.
        std::uint64_t seed = 0;
    };

    ParticleSystem();
    explicit ParticleSystem(const Settings& settings);

    const Settings& GetSettings() const { return settings; }
    /// Replaces the settings; invalid ones are refused with an error line naming the field. A smaller
    /// capacity drops the newest live particles.
    bool SetSettings(const Settings& value);

    /// Starts an emission cycle with its burst. Does nothing while already emitting.
    void Play();
    /// Stops emitting; live particles fly on until their lifetime ends.
    void Stop();
    /// Removes every live particle at once (emission, if on, goes on).
    void Clear();
    /// Emits `count` particles now, whether playing or not (limited by the capacity).
    void Emit(int count);
    /// Advances the simulation by `dt` seconds: what the per-frame hook does with the frame's time.
    void Simulate(float dt);

    /// Emitting, or particles still alive.
    bool IsPlaying() const { return emitting || !particles.empty(); }
    /// Within an emission cycle: between Play and Stop (or the end of a non-looping cycle).
    bool IsEmitting() const { return emitting; }
    /// The live particles, in no particular order.
    std::span<const Particle> GetParticles() const { return particles; }
    int GetParticleCount() const { return static_cast<int>(particles.size()); }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void EmitOne(Vector3 origin, Vector3 axis);
    /// Uniform in [min, max] from the generator the settings choose.
    float Draw(float min, float max);

    Settings settings;
    std::vector<Particle> particles;
    bool emitting = false;
    /// Seconds into the current cycle.
    float cycleTime = 0.0f;
    /// Fraction of a particle owed by the stream rate, carried between frames.
    float streamCarry = 0.0f;
    std::mt19937_64 own;
};

}  // namespace Platform
