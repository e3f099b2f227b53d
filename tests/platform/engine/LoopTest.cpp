#include "platform/engine/Loop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SceneSystem.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Platform::Component;
using Platform::Scene;

/// Everything below writes into one shared trace, so the order across kinds shows.
struct Trace {
    std::vector<std::string> lines;
};

class StepRecorder : public Scene::StepObserver {
public:
    explicit StepRecorder(Trace& t) : trace(t) {}
    void StepBegan() override { trace.lines.push_back("began"); }
    void StepEnded() override { trace.lines.push_back("ended"); }

private:
    Trace& trace;
};

class SystemRecorder : public Platform::SceneSystem {
public:
    explicit SystemRecorder(Trace& t) : trace(t) {}
    void PhysicsStep(float) override { trace.lines.push_back("system"); }
    void FrameUpdate(float, float) override { trace.lines.push_back("frame"); }

private:
    Trace& trace;
};

class Late : public Component {
public:
    explicit Late(Trace& t) : trace(t) {}

protected:
    void OnStart() override { trace.lines.push_back("late start"); }

private:
    Trace& trace;
};

/// Takes part in physics steps; in its first one it adds a component, which must start before the
/// step ends.
class Stepper : public Component {
public:
    explicit Stepper(Trace& t) : trace(t) {}

protected:
    void OnFixedUpdate() override {
        trace.lines.push_back("fixed");
        if (!spawned) {
            spawned = true;
            GetObject().AddComponent<Late>(trace);
        }
    }

private:
    Trace& trace;
    bool spawned = false;
};

TEST(LoopTest, TheStepObserverHearsExactlyWhereEachPhysicsStepBeginsAndEnds) {
    TestSupport::SceneRunner runner;
    Scene& scene = runner.GetScene();
    Trace trace;
    scene.AddSystem<SystemRecorder>(trace);
    scene.CreateObject("stepper").AddComponent<Stepper>(trace);
    StepRecorder observer(trace);
    scene.SetStepObserver(&observer);
    EXPECT_EQ(scene.GetStepObserver(), &observer);

    // 0.04 s of game time at a 0.02 s step: two physics steps, then the frame's own work.
    runner.RunFrames(1, 0.04f);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"began", "fixed", "system", "late start", "ended", "began",
                                                     "fixed", "system", "ended", "frame"}));
    EXPECT_EQ(runner.GetLoop().LastStepCount(), 2);

    trace.lines.clear();
    scene.SetStepObserver(nullptr);
    runner.RunFrames(1, 0.02f);
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"fixed", "system", "frame"})) << "no observer, no calls";
}

}  // namespace
