/*
 * Checks the frame-rate label in two stages: the pure BuildLabel function, given a frame time and
 * a screen size, and then the live component in a running scene. The component smooths the frame
 * time over successive frames and draws through an overlay, which is replaced here by one that
 * records each label.
 */
#include "framework/utils/FPSDisplay.h"

#include "platform/engine/Application.h"
#include "platform/state/ClassState.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Keeps every label drawn into it.
class RecordingOverlay : public Platform::ImmediateOverlay {
public:
    struct Drawn {
        Rect box;
        std::string text;
        int fontSize;
        Platform::Color color;
        Platform::TextAlignment alignment;
    };

    explicit RecordingOverlay(Platform::Vector2 size) : screenSize(size) {}
    Platform::Vector2 GetScreenSize() const override { return screenSize; }
    void Label(const Rect& box, std::string_view text, int fontSize, Platform::Color color,
               Platform::TextAlignment alignment) override {
        // The text arrives as a view, so it is copied into a string that stays valid after the
        // caller's buffer is gone.
        drawn.push_back({box, std::string(text), fontSize, color, alignment});
    }

    std::vector<Drawn> drawn;

private:
    Platform::Vector2 screenSize;
};

TEST(FPSDisplay, TheLabelOnA1920HighScreen) {
    const FPSDisplay::Label label = FPSDisplay::BuildLabel(1.0f / 60.0f, {1080, 1920});
    EXPECT_EQ(label.box.x, 0);
    EXPECT_EQ(label.box.y, 0);
    EXPECT_EQ(label.box.width, 1080);
    // 2% of 1920 is 38.4, cut to 38; the font size below is twice that.
    EXPECT_EQ(label.box.height, 38);
    EXPECT_EQ(label.fontSize, 76);
    EXPECT_EQ(label.color, Platform::Color(0, 0, 0.5f, 1));
    EXPECT_EQ(label.alignment, Platform::TextAlignment::UpperLeft);
    EXPECT_EQ(label.text, "16.7 ms (60 fps)");
}

TEST(FPSDisplay, TheTextShowsMillisecondsWithOneDecimalAndWholeFrames) {
    struct Case {
        float deltaTime;
        const char* expected;
    };
    // A zero frame time divides to infinity and must still print. 0.03125 s is 31.25 ms, shown as
    // 31.3, and 1 / 0.0111 is about 90.09, shown as 90.
    const Case cases[] = {
        {0.0f, "0.0 ms (Infinity fps)"}, {0.02f, "20.0 ms (50 fps)"},    {0.033f, "33.0 ms (30 fps)"},
        {0.0125f, "12.5 ms (80 fps)"},   {0.03125f, "31.3 ms (32 fps)"}, {0.0004f, "0.4 ms (2500 fps)"},
        {0.25f, "250.0 ms (4 fps)"},     {0.0111f, "11.1 ms (90 fps)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FPSDisplay::BuildLabel(c.deltaTime, {720, 1280}).text, c.expected) << "for " << c.deltaTime;
    }
}

TEST(FPSDisplay, SmoothsTheRealFrameTimeAndAsksFor60Fps) {
    Platform::ResetClassState();
    TestSupport::SceneRunner runner;
    // Game time frozen: the display must still read the real frame duration.
    runner.GetScene().GetTime().timeScale = 0.0f;
    FPSDisplay& display = runner.GetScene().CreateObject("fps").AddComponent<FPSDisplay>();
    EXPECT_EQ(display.deltaTime, 0.0f);

    runner.RunFrames(1);
    EXPECT_EQ(Platform::Application::GetTargetFrameRate(), 60);
    // Each frame moves the value a tenth of the way to the real duration: from 0 to 0.1/60, then
    // 0.1/60 + 0.1 * 0.9/60 = 0.19/60.
    EXPECT_NEAR(display.deltaTime, 0.1f / 60.0f, 1e-7f);
    runner.RunFrames(1);
    EXPECT_NEAR(display.deltaTime, 0.19f / 60.0f, 1e-7f);

    // The remaining gap shrinks by 0.9 per frame, so after 302 frames it is far too small to show
    // in the text.
    runner.RunFrames(300);
    RecordingOverlay overlay({1080, 1920});
    runner.GetScene().RunImmediateGui(overlay);
    // Stops here on failure, since the lines below index the first label.
    ASSERT_EQ(overlay.drawn.size(), 1u);
    EXPECT_EQ(overlay.drawn[0].text, "16.7 ms (60 fps)");
    EXPECT_EQ(overlay.drawn[0].box.height, 38);
    EXPECT_EQ(overlay.drawn[0].fontSize, 76);
    Platform::ResetClassState();
}

}  // namespace
