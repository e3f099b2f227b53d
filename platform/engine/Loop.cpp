/*
 * Turns the real time a frame took into a number of fixed physics steps, runs those first and then
 * the once-per-frame passes. Both methods advance the scene's one shared clock, which hooks read
 * while they run.
 */
#include "platform/engine/Loop.h"

#include "platform/engine/Scene.h"

namespace Platform {

Loop::Loop(Scene& s) : scene(s) {}

void Loop::PhysicsStep(Time& time, int step) {
    Scene::StepObserver* observer = scene.GetStepObserver();
    if (observer) observer->StepBegan();
    time.inFixedStep = true;
    time.fixedStepInFrame = step;
    scene.RunFixedUpdate();
    for (const auto& system : scene.GetSystems()) system->PhysicsStep(time.fixedDeltaTime);
    // Cleared before the pending starts below, so those run outside the step yet see its advanced
    // fixedTime.
    time.inFixedStep = false;
    time.fixedTime += time.fixedDeltaTime;
    ++time.fixedStepCount;
    scene.RunPendingStarts();
    if (observer) observer->StepEnded();
}

void Loop::Frame(float unscaledDt) {
    Time& time = scene.GetTime();
    // Read from the clock again each frame, so a changed step or limit applies from the next
    // frame.
    accumulator.SetStep(time.fixedDeltaTime);
    accumulator.SetMaxFrameDelta(time.maximumDeltaTime);
    FixedStepAccumulator::Advance advance = accumulator.Add(unscaledDt * time.timeScale);

    time.unscaledDeltaTime = unscaledDt;
    time.deltaTime = advance.frameDelta;
    time.unscaledTime += unscaledDt;
    time.time += advance.frameDelta;
    lastSteps = advance.steps;
    time.fixedStepsInFrame = advance.steps;

    for (const auto& system : scene.GetSystems()) system->FrameBegin();
    scene.RunPendingStarts();
    for (int i = 0; i < advance.steps; ++i) PhysicsStep(time, i);

    scene.RunUpdate();
    scene.RunRoutines();
    for (const auto& system : scene.GetSystems()) system->FrameUpdate(time.deltaTime, time.unscaledDeltaTime);
    scene.RunLateUpdate();
    scene.RunIKPass();
    for (const auto& system : scene.GetSystems()) system->LateFrame();
    // Destruction waits until every pass above has run.
    scene.FlushDestroyed();
    ++time.frameCount;
}

}  // namespace Platform
