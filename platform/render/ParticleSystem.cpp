/*
 * Emits and moves particles on the CPU, in world space. Each update passes scaled or unscaled
 * frame time to Simulate, which ages and moves the live particles first, then emits new ones from
 * the continuous rate and the per-cycle burst. Emission runs through Emit to EmitOne, which draws
 * the random values and drops particles beyond the capacity. Settings are validated before they
 * are stored, and the simulation relies on those limits.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Platform {

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// The first field that makes the settings unusable, or nullptr when they are fine.
const char* Problem(const ParticleSystem::Settings& s) {
    if (s.capacity < 1 || s.capacity > 100000) return "capacity must be 1 to 100000";
    // Written as a negated comparison because NaN fails every comparison, so NaN is refused too.
    // The lower limit also bounds how many cycles one long frame can run through in Simulate.
    if (!(s.duration >= 0.01f) || !std::isfinite(s.duration)) return "duration must be 0.01 seconds or more";
    if (!(s.rate >= 0.0f) || !std::isfinite(s.rate)) return "rate must be 0 or more particles per second";
    if (s.burstCount < 0) return "burstCount must be 0 or more";
    if (!(s.lifetimeMin > 0.0f) || !(s.lifetimeMax >= s.lifetimeMin) || !std::isfinite(s.lifetimeMax)) {
        return "lifetime must satisfy 0 < lifetimeMin <= lifetimeMax";
    }
    if (!(s.speedMin >= 0.0f) || !(s.speedMax >= s.speedMin) || !std::isfinite(s.speedMax)) {
        return "speed must satisfy 0 <= speedMin <= speedMax";
    }
    if (!(s.spreadAngle >= 0.0f && s.spreadAngle <= 360.0f)) return "spreadAngle must be 0 to 360 degrees";
    if (!Finite(s.direction) || s.direction.LengthSquared() <= 0.0f) return "direction must be a non-zero vector";
    if (!Finite(s.gravity)) return "gravity must be finite";
    if (!(s.sizeMin >= 0.0f) || !(s.sizeMax >= s.sizeMin) || !std::isfinite(s.sizeMax)) {
        return "size must satisfy 0 <= sizeMin <= sizeMax";
    }
    return nullptr;
}

}  // namespace

ParticleSystem::ParticleSystem() { particles.reserve(static_cast<std::size_t>(settings.capacity)); }

// Delegating first leaves the default settings and their storage in place, so a refusal can simply
// return.
ParticleSystem::ParticleSystem(const Settings& value) : ParticleSystem() {
    if (const char* problem = Problem(value)) {
        Refuse("ParticleSystem", std::string(problem) + "; the defaults are used instead.");
        return;
    }
    settings = value;
    own.seed(settings.seed);
    particles.reserve(static_cast<std::size_t>(settings.capacity));
}

bool ParticleSystem::SetSettings(const Settings& value) {
    if (const char* problem = Problem(value)) {
        Refuse("ParticleSystem on '" + GetObject().GetName() + "'",
               std::string(problem) + "; the settings were not changed.");
        return false;
    }
    settings = value;
    own.seed(settings.seed);
    // Shrinking cuts live particles off the end of the list. The emission cycle keeps running, but
    // reseeding restarts the random sequence.
    if (particles.size() > static_cast<std::size_t>(settings.capacity)) {
        particles.resize(static_cast<std::size_t>(settings.capacity));
    }
    if (particles.capacity() < static_cast<std::size_t>(settings.capacity)) {
        particles.reserve(static_cast<std::size_t>(settings.capacity));
    }
    return true;
}

void ParticleSystem::OnCreate() {
    if (settings.playOnCreate) Play();
}

void ParticleSystem::OnUpdate() {
    const Time& time = GetScene().GetTime();
    Simulate(settings.useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

// Does nothing while already emitting, so repeated calls don't fire the burst again. After a Stop
// it begins a new cycle from zero.
void ParticleSystem::Play() {
    if (emitting) return;
    emitting = true;
    cycleTime = 0.0f;
    streamCarry = 0.0f;
    Emit(settings.burstCount);
}

// Particles already alive keep moving until their lifetime ends.
void ParticleSystem::Stop() { emitting = false; }

void ParticleSystem::Clear() { particles.clear(); }

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const Vector3 origin = GetTransform().GetPosition();
    const Vector3 axis = (GetTransform().GetRotation() * settings.direction).Normalized();
    for (int i = 0; i < count; ++i) EmitOne(origin, axis);
}

float ParticleSystem::Draw(float min, float max) {
    // Seed 0 uses the shared generator; any other seed gives this system its own repeatable
    // sequence.
    if (settings.seed == 0) return Random::Range(min, max);
    // 24 random bits, as the shared generator gives them.
    constexpr std::uint64_t kSteps = (1u << 24);
    // The modulus is one above kSteps so both ends can be reached. A remainder of 0 gives min,
    // half of kSteps gives the midpoint (4 for a range of 2 to 6), and kSteps gives max.
    return min + (max - min) * static_cast<float>(own() % (kSteps + 1)) / static_cast<float>(kSteps);
}

void ParticleSystem::EmitOne(Vector3 origin, Vector3 axis) {
    // Returning before any draw means a dropped particle uses up no random numbers. The order of
    // the draws below decides what a given seed produces.
    if (particles.size() >= static_cast<std::size_t>(settings.capacity)) return;
    Particle p;
    p.position = origin;
    p.lifetime = Draw(settings.lifetimeMin, settings.lifetimeMax);
    const float speed = Draw(settings.speedMin, settings.speedMax);

    // Uniform over the spherical cap: cos of the angle from the axis is uniform in [cos(half), 1].
    const float half = settings.spreadAngle * 0.5f * Mathf::Deg2Rad;
    // A spreadAngle of 60 gives a half angle of 30 degrees and cosines from about 0.866 to 1; 360
    // covers the whole sphere, and 0 keeps every particle on the axis.
    const float cosTheta = Draw(std::cos(half), 1.0f);
    // The clamp stops rounding from giving the square root a negative input, which would yield
    // NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = Draw(0.0f, 2.0f * Mathf::Pi);
    // A helper nearly parallel to the axis would make the cross product almost zero, so x replaces
    // z once the axis leans close to z.
    const Vector3 helper = std::fabs(axis.z) < 0.9f ? Vector3{0.0f, 0.0f, 1.0f} : Vector3{1.0f, 0.0f, 0.0f};
    const Vector3 u = Vector3::Cross(axis, helper).Normalized();
    const Vector3 v = Vector3::Cross(axis, u);
    const Vector3 dir = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
    p.velocity = dir * speed;

    p.color = Color::Lerp(settings.startColorA, settings.startColorB, Draw(0.0f, 1.0f));
    p.size = Draw(settings.sizeMin, settings.sizeMax);
    particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.0f)) return;
    for (std::size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still updated
            // in this pass. List order is not preserved.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        p.velocity += settings.gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting) return;

    float remaining = dt;
    // Splits the frame at cycle ends. With duration 1, cycleTime 0.9 and dt 0.25, the first step
    // is 0.1, a looping system restarts and bursts, and the remaining 0.15 goes to the new cycle.
    while (remaining > 0.0f && emitting) {
        const float step = std::min(remaining, settings.duration - cycleTime);
        // Carries the fraction between frames: at rate 10 and steps of 0.016 each adds 0.16, so
        // the seventh reaches 1.12, emits one and keeps 0.12.
        streamCarry += settings.rate * step;
        const int due = static_cast<int>(streamCarry);
        streamCarry -= static_cast<float>(due);
        Emit(due);
        cycleTime += step;
        remaining -= step;
        if (cycleTime >= settings.duration) {
            if (settings.looping) {
                cycleTime = 0.0f;
                Emit(settings.burstCount);
            } else {
                emitting = false;
            }
        }
    }
}

}  // namespace Platform
