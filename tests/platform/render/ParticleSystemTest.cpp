/*
 * Runs particle systems through simulated time and checks when particles are born, how they move
 * and when they die. Tests fill in a settings struct, attach a system to an object placed away
 * from the origin, call Play and then advance time, either through the scene runner's frames or
 * directly with Simulate. Play emits the first burst at once, so starting values can be read
 * before any frame has run. Start values are drawn from the shared random generator, which the
 * tests that depend on repeatable draws seed before Play.
 */
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/render/ParticleSystem.h"

#include "RenderTestSupport.h"
#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform {
namespace {

using RenderTesting::ErrorLog;
using RenderTesting::Near;

class ParticleSystemTest : public ::testing::Test {
protected:
    // The scene inside the runner owns the object, so the returned reference is good until that
    // object is destroyed.
    ParticleSystem& Make(const ParticleSystem::Settings& settings) {
        auto& object = runner.GetScene().CreateObject("Cannon");
        object.GetTransform().SetPosition({40, 1, 0.5f});
        return object.AddComponent<ParticleSystem>(settings);
    }

    // Settings not named here keep their defaults; the shortest life of 0.5 s is what lets later
    // tests step less than that without losing a particle.
    static ParticleSystem::Settings Burst(int count) {
        ParticleSystem::Settings s;
        s.burstCount = count;
        s.lifetimeMin = 0.5f;
        s.lifetimeMax = 1.0f;
        return s;
    }

    TestSupport::SceneRunner runner;
};

TEST_F(ParticleSystemTest, BurstParticlesDieWhenTheirOwnLifetimeIsOver) {
    Random::Seed(42);
    ParticleSystem& cannon = Make(Burst(20));
    EXPECT_FALSE(cannon.IsPlaying());
    cannon.Play();
    ASSERT_EQ(cannon.GetParticleCount(), 20);
    // Copied now, because dead particles leave the list and their lifetimes could not be read
    // later.
    std::vector<float> lifetimes;
    for (const auto& p : cannon.GetParticles()) {
        EXPECT_TRUE(Near(p.position, {40, 1, 0.5f}));
        lifetimes.push_back(p.lifetime);
    }
    EXPECT_GT(
        *std::max_element(lifetimes.begin(), lifetimes.end()) - *std::min_element(lifetimes.begin(), lifetimes.end()),
        0.1f)
        << "lifetimes are drawn from the range, not all equal";

    // 66 frames of 1/60 s make 1.1 s, a little more than the longest possible lifetime of 1 s.
    for (int frame = 1; frame <= 66; ++frame) {
        runner.RunFrames(1);
        const float age = static_cast<float>(frame) / 60.0f;
        const auto alive =
            std::count_if(lifetimes.begin(), lifetimes.end(), [age](float l) { return l > age + 1e-4f; });
        // A lifetime within 0.0001 s of the current age may end on this frame or the next through
        // rounding, so such particles widen the accepted range instead of being counted either
        // way.
        const auto dying =
            std::count_if(lifetimes.begin(), lifetimes.end(), [age](float l) { return std::fabs(l - age) <= 1e-4f; });
        EXPECT_GE(cannon.GetParticleCount(), alive) << "frame " << frame;
        EXPECT_LE(cannon.GetParticleCount(), alive + dying) << "frame " << frame;
    }
    EXPECT_EQ(cannon.GetParticleCount(), 0);
    EXPECT_FALSE(cannon.IsEmitting()) << "a one-second cycle that does not loop is over";
    EXPECT_FALSE(cannon.IsPlaying());
}

TEST_F(ParticleSystemTest, StopEndsEmissionButLetsLiveParticlesFinish) {
    ParticleSystem::Settings s;
    s.burstCount = 0;
    s.rate = 30.0f;
    s.looping = true;
    // A 2 s life outlasts the first second of emission, so the count there equals the number
    // emitted: 30 per second × 1 s, give or take one for frame rounding.
    s.lifetimeMin = s.lifetimeMax = 2.0f;
    ParticleSystem& stream = Make(s);
    stream.Play();
    runner.RunSeconds(1.0f);
    EXPECT_NEAR(stream.GetParticleCount(), 30, 1);
    EXPECT_TRUE(stream.IsEmitting());

    stream.Stop();
    const int live = stream.GetParticleCount();
    runner.RunSeconds(0.5f);
    // The oldest particle is now about 1.5 s old, still under 2 s, so with emission stopped the
    // count can neither rise nor fall.
    EXPECT_EQ(stream.GetParticleCount(), live);
    EXPECT_FALSE(stream.IsEmitting());
    // Playing means emitting or still having live particles, so it outlasts IsEmitting after a
    // stop.
    EXPECT_TRUE(stream.IsPlaying());
    // Together with the half second above this is 2.1 s after the stop, so even the last particle
    // emitted is past its 2 s.
    runner.RunSeconds(1.6f);
    EXPECT_EQ(stream.GetParticleCount(), 0);
    EXPECT_FALSE(stream.IsPlaying());

    stream.Play();
    runner.RunSeconds(0.5f);
    EXPECT_NEAR(stream.GetParticleCount(), 15, 1) << "playing again starts a new stream";
}

TEST_F(ParticleSystemTest, LoopingCyclesRepeatTheBurstAndFollowScaledTime) {
    ParticleSystem::Settings s = Burst(5);
    s.looping = true;
    s.duration = 0.25f;
    // Lives far longer than the test, so each cycle's five particles pile up: three bursts make
    // 15.
    s.lifetimeMin = s.lifetimeMax = 10.0f;
    ParticleSystem& p = Make(s);
    p.Play();
    runner.RunSeconds(0.6f);
    EXPECT_EQ(p.GetParticleCount(), 15) << "bursts at 0, 0.25 and 0.5 s";
    // The runner goes on stepping frames, but with a scale of 0 no scaled time passes, so there is
    // neither a new burst nor a death.
    runner.GetScene().GetTime().timeScale = 0.0f;
    runner.RunSeconds(1.0f);
    EXPECT_EQ(p.GetParticleCount(), 15) << "frozen with the game clock";
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    ParticleSystem::Settings s = Burst(12);
    s.startColorA = {1, 0, 0, 1};
    s.startColorB = {0, 0, 1, 1};
    std::vector<ParticleSystem::Particle> runs[2];
    for (auto& run : runs) {
        // Seeding again inside the loop makes both runs draw the same sequence from its start.
        Random::Seed(2024);
        ParticleSystem& p = Make(s);
        p.Play();
        // Shorter than the minimum life of 0.5 s, so all twelve particles remain to be compared.
        p.Simulate(0.3f);
        // The particles are copied out before the next line destroys the system that holds them.
        run.assign(p.GetParticles().begin(), p.GetParticles().end());
        runner.GetScene().DestroyImmediate(p.GetObject());
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t i = 0; i < runs[0].size(); ++i) {
        // Compared exactly rather than with Near: the same draws and the same steps must give
        // identical floats.
        EXPECT_EQ(runs[0][i].position, runs[1][i].position);
        EXPECT_EQ(runs[0][i].velocity, runs[1][i].velocity);
        EXPECT_EQ(runs[0][i].color, runs[1][i].color);
        EXPECT_EQ(runs[0][i].size, runs[1][i].size);
    }
    // Two particles of one run must differ, otherwise a generator that repeats one value would
    // pass the comparison above.
    EXPECT_NE(runs[0][0].velocity, runs[0][1].velocity);
}

TEST_F(ParticleSystemTest, ParticlesLeaveInsideTheTurnedConeAndFall) {
    ParticleSystem::Settings s = Burst(200);
    // Room for the whole burst, so none of the 200 is cut off.
    s.capacity = 200;
    // The angle spans the full cone, so a particle may lean at most 20° from the axis.
    s.spreadAngle = 40.0f;
    s.speedMin = 3.0f;
    s.speedMax = 6.0f;
    s.gravity = {0, -10, 0};
    ParticleSystem& p = Make(s);
    p.GetObject().GetTransform().SetEulerAngles({0, 0, -90});  // local up now points along +x
    p.Play();
    std::vector<Vector3> start;
    float widest = 0.0f;
    for (const auto& particle : p.GetParticles()) {
        const float speed = particle.velocity.Length();
        EXPECT_GE(speed, 3.0f - 1e-4f);
        EXPECT_LE(speed, 6.0f + 1e-4f);
        // The cosine of the angle to +x is x over the speed. Rounding can push that ratio just
        // past 1, where acos gives NaN, hence the clamp.
        const float angle = std::acos(std::clamp(particle.velocity.x / speed, -1.0f, 1.0f)) * Mathf::Rad2Deg;
        EXPECT_LE(angle, 20.0f + 1e-2f);
        widest = std::max(widest, angle);
        EXPECT_GE(particle.size, 0.1f);
        EXPECT_LE(particle.size, 0.2f);
        start.push_back(particle.velocity);
    }
    EXPECT_GT(widest, 15.0f) << "the cone is filled, not a jet";
    // Gravity adds -10 × 0.25 = -2.5 to y. No particle reaches its 0.5 s minimum life in this
    // step, so the indices still match those in start.
    p.Simulate(0.25f);
    for (std::size_t i = 0; i < start.size(); ++i) {
        EXPECT_TRUE(Near(p.GetParticles()[i].velocity, start[i] + Vector3{0, -2.5f, 0}));
    }
}

TEST_F(ParticleSystemTest, CapacityLimitsParticlesAndTheBufferNeverMoves) {
    ParticleSystem::Settings s = Burst(50);
    // The burst asks for 50 but only 10 fit; the high rate and very short lives then free and
    // refill places all through the 120 frames.
    s.capacity = 10;
    s.rate = 100.0f;
    s.looping = true;
    s.lifetimeMin = 0.05f;
    s.lifetimeMax = 0.1f;
    ParticleSystem& p = Make(s);
    p.Play();
    EXPECT_EQ(p.GetParticleCount(), 10);
    const ParticleSystem::Particle* buffer = p.GetParticles().data();
    for (int i = 0; i < 120; ++i) {
        runner.RunFrames(1);
        EXPECT_LE(p.GetParticleCount(), 10);
        // The address is compared only while something is alive, since an empty list need not
        // point at the buffer.
        if (p.GetParticleCount() > 0) {
            EXPECT_EQ(p.GetParticles().data(), buffer);
        }
    }
}

TEST_F(ParticleSystemTest, BadSettingsAreRefused) {
    ParticleSystem& p = Make(Burst(3));
    struct Case {
        const char* name;
        void (*spoil)(ParticleSystem::Settings&);
        const char* fragment;
    };
    // Each entry spoils one field. The reversed lifetimes put the maximum of 0.1 under Burst's
    // minimum of 0.5, and the last one leaves a zero vector that points nowhere.
    const Case cases[] = {
        {"no capacity", [](ParticleSystem::Settings& s) { s.capacity = 0; }, "capacity"},
        {"lifetimes reversed", [](ParticleSystem::Settings& s) { s.lifetimeMax = 0.1f; }, "lifetime"},
        {"negative rate", [](ParticleSystem::Settings& s) { s.rate = -1; }, "rate"},
        {"no direction", [](ParticleSystem::Settings& s) { s.direction = {}; }, "direction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the settings in use, so the spoiled field is the sole reason for the
        // refusal.
        ParticleSystem::Settings s = p.GetSettings();
        c.spoil(s);
        ErrorLog errors;
        EXPECT_FALSE(p.SetSettings(s));
        EXPECT_TRUE(errors.OneErrorMentioning({"'Cannon'", c.fragment}));
        EXPECT_EQ(p.GetSettings().burstCount, 3);
    }
}

}  // namespace
}  // namespace Platform
