#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/InputManager.h"
#include "game/vehicles/PlayerManager.h"

#include "support/GameHarness.h"
#include "support/ScriptedSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

/// One finger path on a screen: per frame, the vertical moves the window reports before that
/// frame runs (screen pixels, up positive), with the frame's length.
struct FingerPath {
    std::string what;
    int width = 540;
    int height = 960;
    float frame = 1.0f / 60.0f;
    std::vector<std::vector<float>> moves;
    /// The finger leaves the glass right after the last frame's moves, before that frame runs.
    bool liftedWithLastMoves = false;
    /// Expected change of the wheel scale, worked out from the drag distance: on a 540×960 window
    /// 320 pixels (a third of its height) cross the whole range, so each pixel is 1/320.
    float scaleChange = 0.0f;
};

/// A steady pull of `pixels` per frame for `frames` frames.
std::vector<std::vector<float>> Steady(float pixels, int frames) {
    return std::vector<std::vector<float>>(static_cast<std::size_t>(frames), std::vector<float>{pixels});
}

/// The same hand at any display rate: a pointer that reports a 2-pixel move 240 times a second,
/// downwards for 0.4 s (192 pixels), gathered into frames of `hz`.
FingerPath SamePathAt(int hz) {
    FingerPath path;
    path.what = "192 px down in 0.4 s at " + std::to_string(hz) + " Hz";
    path.frame = 1.0f / static_cast<float>(hz);
    const int movesPerFrame = 240 / hz;
    path.moves = std::vector<std::vector<float>>(static_cast<std::size_t>(96 / movesPerFrame),
                                                 std::vector<float>(static_cast<std::size_t>(movesPerFrame), -2.0f));
    path.scaleChange = -192.0f / 320.0f;
    return path;
}

class FingerPathTest : public ::testing::Test {
protected:
    /// Plays `path` on a freshly launched game and returns how much the player's wheel scale changed.
    static float ScaleChangeOf(const FingerPath& path) {
        TestSupport::GameHarness game;
        if (!game.Launch()) {
            ADD_FAILURE() << game.GetStartError();
            return 0.0f;
        }
        TestSupport::FitScreen(game.GetScene(), path.width, path.height);
        if (!game.RunUntil([&game] { return !game.IsShown("Splash") && game.IsShown("Start"); }, 5.0f)) {
            ADD_FAILURE() << "the start screen never took a touch";
            return 0.0f;
        }
        auto* scaler = Velomire::PlayerManager::GetPlayer()->GetComponent<Velomire::CharacterWheelScaler>();
        const float before = scaler->GetScale();
        // The middle of the screen: only the touchpad lies there on the start screen.
        game.Press(static_cast<float>(path.width) / 2.0f, static_cast<float>(path.height) / 2.0f);
        for (std::size_t f = 0; f < path.moves.size(); ++f) {
            for (float dy : path.moves[f]) game.Drag(0.0f, dy);
            if (path.liftedWithLastMoves && f + 1 == path.moves.size()) game.Release();
            game.RunFrames(1, path.frame);
        }
        if (!path.liftedWithLastMoves) game.Release();
        // The last frame's movement reaches the wheel in the physics steps that follow it.
        game.RunFrames(4, path.frame);
        EXPECT_EQ(Velomire::InputManager::GetUnappliedVertical(), 0.0f) << path.what;
        return scaler->GetScale() - before;
    }
};

TEST_F(FingerPathTest, EveryMovementOfAFingerPathReachesTheWheelOnceAtAnyFrameRateAndScreenSize) {
    const std::vector<FingerPath> paths = {
        {"one flick of 120 px, lifted within the frame", 540, 960, 1.0f / 60.0f, {{-40, -50, -30}}, true, -0.375f},
        {"a steady drag of 8 px a frame for 20 frames", 540, 960, 1.0f / 60.0f, Steady(-8, 20), false, -0.5f},
        {"four 2 px motions in each of 20 frames", 540, 960, 1.0f / 60.0f,
         std::vector<std::vector<float>>(20, {-2, -2, -2, -2}), false, -0.5f},
        {"a third of the window's height takes the whole range", 540, 960, 1.0f / 60.0f, Steady(-16, 20), false, -1.0f},
        {"past the end of the range the wheel stays at its smallest", 540, 960, 1.0f / 60.0f, Steady(-24, 20), false,
         -1.0f},
        {"down and back up again", 540, 960, 1.0f / 60.0f, {{-40}, {-40}, {-40}, {20}, {20}}, false, -0.25f},
        {"a sixth of the height on a 1080×1920 screen, as 160 px are on the window", 1080, 1920, 1.0f / 60.0f,
         Steady(-16, 20), false, -0.5f},
        // The phone's width matches the reference, so a screen pixel is a reference pixel there.
        {"the same 320 px on a 1080×2400 phone", 1080, 2400, 1.0f / 60.0f, Steady(-16, 20), false, -0.5f},
        SamePathAt(30),
        SamePathAt(60),
        SamePathAt(120),
    };
    for (const FingerPath& path : paths) {
        const float measured = ScaleChangeOf(path);
        EXPECT_NEAR(measured, path.scaleChange, 0.01f * std::fabs(path.scaleChange))
            << path.what << " (" << path.width << "×" << path.height << " at " << 1.0f / path.frame << " Hz)";
    }
}

}  // namespace
