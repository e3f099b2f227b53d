#pragma once

#include "platform/engine/Log.h"
#include "platform/tween/TweenEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace Platform::TweenTesting {

/// An engine with a small capacity, a float property to animate, a list of callback events and
/// the error lines logged meanwhile.
class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
        engine.SetCapacity(16, 8);
    }
    void TearDown() override { Log::SetSink({}); }

    Tween Move(float& value, float end, float duration) {
        return engine.To([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
    }
    /// A callback that appends `name` to `events`.
    TweenCallback Mark(const char* name) {
        return [this, name] { events.emplace_back(name); };
    }
    void Step(float dt, int times = 1, UpdateClock clock = UpdateClock::ScaledFrame) {
        for (int i = 0; i < times; ++i) engine.Update(clock, dt);
    }

    TweenEngine engine;
    std::vector<std::string> events;
    std::vector<std::string> errors;
};

}  // namespace Platform::TweenTesting
