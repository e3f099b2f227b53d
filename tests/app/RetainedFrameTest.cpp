/*
 * Steps one seeded headless game and draws each step into two offscreen backends of the same size,
 * one of them with retained drawing switched on. SetUp starts the game and makes both backends,
 * and Frame advances the game once and draws that state with both. The test walks from the splash
 * through the start screen into a race, comparing captured bytes on some of the frames.
 */
#include "app/GameRuntime.h"

#include "screens/Splash.h"
#include "screens/Start.h"

#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/PixelImage.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/ui/EventSystem.h"

#include "support/FreshGameTest.h"
#include "support/ScriptedSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

/// The shipped game drawn twice each frame: once whole, once into a target that keeps its pixels
/// and redraws only what changed. Whatever the game shows, the two pictures must be the same.
class RetainedFrameTest : public TestSupport::FreshGameTest {
protected:
    RetainedFrameTest() : FreshGameTest("retained-frame") {}

    void SetUp() override {
        FreshGameTest::SetUp();
        options.headless = true;
        options.seed = 3;
        options.dataDir = folder.string();
        runtime = std::make_unique<Velomire::App::GameRuntime>(options);
        std::string error;
        ASSERT_TRUE(runtime->Start(error)) << error;
        whole = TestSupport::MakeOffscreenFor(*runtime, kWidth, kHeight, error);
        retained = TestSupport::MakeOffscreenFor(*runtime, kWidth, kHeight, error);
        ASSERT_TRUE(whole && retained) << error;
        // Only this backend keeps its pixels; the other stays in its default mode and serves as
        // the reference.
        retained->SetRetainedFrame(true);
    }

    /// Runs and draws one frame with both; compares them when `compare`.
    void Frame(bool compare) {
        // The screen is fitted before the game steps, and both draws follow the same step, so they
        // see identical scene state. The retained backend has to draw on uncompared frames too,
        // because its picture builds on the earlier ones.
        Platform::Scene& scene = runtime->GetScene();
        TestSupport::FitScreen(scene, kWidth, kHeight);
        runtime->Frame();
        const Platform::Camera* camera = Platform::Camera::FindMain(scene);
        whole->DrawFrame(scene, camera);
        retained->DrawFrame(scene, camera);
        // The box's far edges are exclusive: 540 wide by 100 high gives 54000, below the full
        // 518400, so the frame counts as partial.
        const Platform::FrameDamage::Box& drawn = retained->GetLastDrawnArea();
        const int area = (drawn.x1 - drawn.x0) * (drawn.y1 - drawn.y0);
        if (area < kWidth * kHeight) ++partialFrames;
        if (!compare) return;
        ++compared;
        Platform::PixelImage a;
        Platform::PixelImage b;
        std::string error;
        ASSERT_TRUE(whole->CaptureFrame(a, error)) << error;
        ASSERT_TRUE(retained->CaptureFrame(b, error)) << error;
        int differing = 0;
        for (std::size_t i = 0; i < a.GetBytes().size(); ++i) differing += a.GetBytes()[i] != b.GetBytes()[i];
        ASSERT_EQ(differing, 0) << "frame " << frames << " at " << runtime->GetScene().GetTime().time
                                << " s: the retained picture differs in " << differing << " channel bytes";
    }

    Velomire::App::Options options;
    // Declared before the two backends, so it is destroyed after them; both were made from it.
    std::unique_ptr<Velomire::App::GameRuntime> runtime;
    std::unique_ptr<Platform::SdlRenderBackend> whole;
    std::unique_ptr<Platform::SdlRenderBackend> retained;
    // Advanced by the test's loops, not by Frame, and used to name the frame in a failure.
    int frames = 0;
    int compared = 0;
    int partialFrames = 0;
};

TEST_F(RetainedFrameTest, RedrawingOnlyWhatChangedShowsTheSamePictureAsDrawingItWhole) {
    auto* start = runtime->GetScene().FindComponent<Velomire::UI::Start>(true);
    auto* splash = runtime->GetScene().FindComponent<Velomire::UI::Splash>(true);
    ASSERT_TRUE(start && splash);
    // The splash lifting, then the start screen with its moving finger hint.
    for (; frames < 60 * 30 && !(start->GetState() == Velomire::UI::Start::State::Shown &&
                                 splash->GetState() == Velomire::UI::Splash::State::Hidden);
         ++frames) {
        Frame(frames % 15 == 0);
    }
    ASSERT_EQ(start->GetState(), Velomire::UI::Start::State::Shown);
    const int partialBefore = partialFrames;
    // 120 frames, 30 of them compared; more than half must be partial, or the retained backend
    // saves too little.
    for (int i = 0; i < 120; ++i, ++frames) Frame(i % 4 == 0);
    EXPECT_GT(partialFrames - partialBefore, 60) << "a standing start screen redraws only part of the frame";

    // A tap starts the countdown and then the race, where the whole frame moves.
    auto* events = runtime->GetScene().FindSystem<Platform::EventSystem>();
    Platform::PointerEventData e;
    e.position = e.pressPosition = {kWidth * 0.5f, kHeight * 0.12f};
    events->OnPointerDown(e);
    events->OnPointerUp(e);
    for (int i = 0; i < 60 * 6; ++i, ++frames) Frame(i % 10 == 0);
    // The last two loops alone compare 30 + 36 = 66 frames, so a pass can't come from comparing
    // almost nothing.
    EXPECT_GT(compared, 60);
}

}  // namespace
