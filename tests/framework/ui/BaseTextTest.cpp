/*
 * Drives a BaseText and reads the results from the Text label on the same object. Direct setters
 * are checked at once, while tweens need frames to run before the label shows anything new.
 */
#include "framework/ui/BaseText.h"

#include "platform/ui/Text.h"

#include "UiTestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Quarnix::UI::BaseText;

class BaseTextTest : public UiTesting::UiTestScene {
protected:
    BaseTextTest() {
        Platform::SceneObject& o = Panel(canvasObject, "label", {0, 0}, {400, 100}, false);
        label = &o.AddComponent<Platform::Text>();
        text = &o.AddComponent<BaseText>();
    }

    /// Every text the label showed while `frames` frames ran, each change once.
    std::vector<std::string> Watch(int frames) {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            runner.RunFrames(1);
            // Compares with the last entry only, so a text that came back after another would be
            // listed again.
            if (seen.empty() || seen.back() != label->GetText()) seen.push_back(label->GetText());
        }
        return seen;
    }

    Platform::Text* label = nullptr;
    BaseText* text = nullptr;
};

TEST_F(BaseTextTest, SetsTextsAndNumbers) {
    EXPECT_EQ(text->GetTextComponent(), label);
    text->SetText("LEVEL 3");
    EXPECT_EQ(label->GetText(), "LEVEL 3");
    text->SetText(-12);
    EXPECT_EQ(label->GetText(), "-12");
    // Zero must appear as a digit, not as an empty label.
    text->SetText(0);
    EXPECT_EQ(label->GetText(), "0");
}

TEST_F(BaseTextTest, TweenTextWritesTheNewTextInCharacterByCharacterKeepingItsMarkup) {
    label->SetText("3");
    text->TweenText("<b>Go!</b>", 0.3f);
    const std::vector<std::string> seen = Watch(30);
    // The old "3" is already gone after the first frame. Only the three visible characters are
    // counted out, and each partial text still carries its closing tag.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "<b>G</b>", "<b>Go</b>", "<b>Go!</b>"}));
    const unsigned revision = label->GetRevision();
    runner.RunFrames(5);
    EXPECT_EQ(label->GetRevision(), revision) << "a finished tween writes nothing more";
}

TEST_F(BaseTextTest, ColourAndFadeTweensReachTheLabel) {
    label->SetColor({1, 0, 0, 1});
    text->TweenFade(0.25f, 0.2f);
    runner.RunSeconds(0.3f);
    // Fading changes alpha alone, so the red stays. The colour tween below replaces all four
    // channels, which brings alpha back from 0.25 to 1.
    EXPECT_EQ(label->GetColor(), (Platform::Color{1, 0, 0, 0.25f}));
    text->TweenColor({0, 1, 0, 1}, 0.2f);
    runner.RunSeconds(0.3f);
    EXPECT_EQ(label->GetColor(), (Platform::Color{0, 1, 0, 1}));
}

}  // namespace
