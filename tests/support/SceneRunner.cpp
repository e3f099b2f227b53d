/*
 * Drives a bare scene's loop by a frame count, a duration rounded to whole frames, or a condition
 * checked before each frame and once more after the last.
 */
#include "support/SceneRunner.h"

#include <cmath>

namespace TestSupport {

SceneRunner::SceneRunner() : loop(scene) {}

void SceneRunner::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) loop.Frame(dt);
}

void SceneRunner::RunSeconds(float seconds, float dt) { RunFrames(static_cast<int>(std::lround(seconds / dt)), dt); }

bool SceneRunner::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        loop.Frame(kFrame);
    }
    return done();
}

}  // namespace TestSupport
