/*
 * Presses on-screen buttons through simulated pointer input and checks the clicks they report and
 * how their visuals react. A button's own image receives the hits, and a separate child image, its
 * target, is what scales, tints or swaps sprites. A backdrop under the button counts the presses
 * it lets through, so a press can be followed to whichever of the two received it.
 */
#include "framework/ui/BaseButton.h"
#include "framework/ui/ButtonColor.h"
#include "framework/ui/ButtonImage.h"
#include "framework/ui/ButtonScale.h"

#include "platform/ui/IPointerClickHandler.h"

#include "UiTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

using Platform::Color;
using Platform::Image;
using Platform::SceneObject;
using Platform::Vector2;
using Quarnix::UI::BaseButton;
using Quarnix::UI::ButtonColor;
using Quarnix::UI::ButtonImage;
using Quarnix::UI::ButtonScale;

/// Counts the presses that fall through to the panel under the buttons.
class Backdrop : public Platform::Component, public Platform::IPointerClickHandler {
public:
    void OnPointerClick(const Platform::PointerEventData&) override { ++clicks; }
    int clicks = 0;
};

/// A full-screen backdrop and one 200×100 button at (100, 100) with its visual as a child.
class ButtonTest : public UiTesting::UiTestScene {
protected:
    template <typename T>
    T& MakeButton() {
        SceneObject& o = Panel(canvasObject, "button", {100, 100}, {200, 100});
        SceneObject& visualObject = Panel(o, "visual", {0, 0}, {200, 100});
        visual = visualObject.GetComponent<Image>();
        // Set before the button is added, because a ButtonColor takes its normal colour from the
        // visual.
        visual->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
        // Adding a button to an active object runs its set-up at once, and that throws without a
        // target. Keeping the object off delays the set-up until the target is assigned.
        o.SetActive(false);
        T& button = o.AddComponent<T>();
        button.target = visual;
        o.SetActive(true);
        button.onClick.Add(o, [this] { ++clicks; });
        return button;
    }

    float VisualScale() const { return visual->GetTransform().GetLocalScale().x; }

    const Vector2 onButton{150, 150};
    // Created with the fixture, before a test makes its button, so the button lies on top. It must
    // also stay declared before backdrop, which is initialised from it.
    SceneObject& backdropObject = Panel(canvasObject, "backdrop", {0, 0}, {1080, 1920});
    Backdrop& backdrop = backdropObject.AddComponent<Backdrop>();
    Image* visual = nullptr;
    int clicks = 0;
};

TEST_F(ButtonTest, TheButtonsOwnImageTakesTheHitsAndItsVisualNone) {
    ButtonScale& button = MakeButton<ButtonScale>();
    EXPECT_TRUE(button.GetImage()->IsRaycastTarget());
    EXPECT_FALSE(visual->IsRaycastTarget());
    EXPECT_TRUE(button.IsInteractable());

    Tap(onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backdrop.clicks, 0);

    // Not interactable: the press passes through to the backdrop, and the button does not even animate.
    button.SetIsInteractable(false);
    // Press and release are separate here so that 0.2 s can pass in between, enough for a press
    // animation to show in the scale.
    Press(onButton);
    runner.RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(VisualScale(), 1.0f);
    Release(onButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backdrop.clicks, 1);
}

TEST_F(ButtonTest, AButtonCannotBePressedWhileItsEntranceRunsDelayIncluded) {
    struct Case {
        const char* name;
        std::function<void(BaseButton&)> entrance;
        std::function<float()> shown;  // the animated value, 0 before and 1 after
    };
    // The lambdas read the visual through the fixture, so they follow it to the new button that
    // each case makes.
    const Case cases[] = {
        {"scale", [](BaseButton& b) { b.AnimateScaleShow(0.5f, 0.3f); }, [this] { return VisualScale(); }},
        {"fade", [](BaseButton& b) { b.AnimateFadeShow(0.5f, 0.3f); }, [this] { return visual->GetColor().a; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonScale& button = MakeButton<ButtonScale>();
        clicks = 0;
        runner.RunFrames(1);
        c.entrance(button);
        EXPECT_EQ(c.shown(), 0.0f) << "prepared at once";
        EXPECT_FALSE(button.IsInteractable());

        // Tap every 0.1 s: in the delay (to 0.5 s) and in the animation (to 0.8 s) nothing clicks.
        for (int i = 0; i < 7; ++i) {
            runner.RunSeconds(0.1f);
            Tap(onButton);
        }
        EXPECT_EQ(clicks, 0);
        EXPECT_FALSE(button.IsInteractable());
        // The taps end at about 0.7 s, and this step passes the end of the entrance at 0.5 + 0.3 =
        // 0.8 s.
        runner.RunSeconds(0.15f);
        EXPECT_TRUE(button.IsInteractable());
        EXPECT_FLOAT_EQ(c.shown(), 1.0f);
        Tap(onButton);
        EXPECT_EQ(clicks, 1);

        // A second entrance starts again from the preparation.
        c.entrance(button);
        EXPECT_EQ(c.shown(), 0.0f);
        EXPECT_FALSE(button.IsInteractable());
        // The next case puts its button in the same place, so the old one has to be gone at once
        // or it could take the taps.
        scene.DestroyImmediate(button.GetObject());
    }
}

TEST_F(ButtonTest, QuickPressesNeverShrinkAScaleButtonBelowEightTenths) {
    MakeButton<ButtonScale>();
    float smallest = 1.0f;
    // Samples the scale after every frame, because a dip in the middle of an animation would not
    // show in the final value.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            runner.RunFrames(1);
            smallest = std::min(smallest, VisualScale());
        }
    };
    Press(onButton);
    run(3);
    Release(onButton);
    run(1);
    // This press starts while the visual is still partly shrunk. A shrink relative to the current
    // size would go too far: from 0.9, say, to 0.9 × 0.8 = 0.72.
    Press(onButton);
    run(12);
    EXPECT_FLOAT_EQ(VisualScale(), 0.8f);
    // At rest on 0.8, a relative shrink would reach 0.64. One release must also undo both presses.
    Press(onButton);  // a second finger-down on the same pointer while pressed
    run(12);
    // The small tolerance allows for float rounding in the animation.
    EXPECT_GE(smallest, 0.8f - 1e-5f);
    EXPECT_FLOAT_EQ(VisualScale(), 0.8f);
    Release(onButton);
    run(12);
    EXPECT_FLOAT_EQ(VisualScale(), 1.0f);
}

TEST_F(ButtonTest, AColourButtonTintsWhilePressedAndShowsItsNormalColourWhenEnabledAgain) {
    ButtonColor& button = MakeButton<ButtonColor>();
    const Color normal{0.2f, 0.4f, 0.6f, 1.0f};
    EXPECT_EQ(button.normalColor, normal);
    EXPECT_EQ(button.pressedColor, (Color{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f}));

    Press(onButton);
    runner.RunSeconds(0.25f);
    EXPECT_EQ(visual->GetColor(), button.pressedColor);
    Release(onButton);
    runner.RunSeconds(0.25f);
    EXPECT_EQ(visual->GetColor(), normal);

    // Switched off halfway through the press: the tint stops where it is, and comes off when it is back.
    Press(onButton);
    runner.RunSeconds(0.1f);
    button.GetObject().SetActive(false);
    runner.RunSeconds(0.3f);
    // Differing from both colours proves that the tint was caught partway, so the next check
    // cannot pass by accident.
    EXPECT_NE(visual->GetColor(), normal);
    EXPECT_NE(visual->GetColor(), button.pressedColor);
    button.GetObject().SetActive(true);
    EXPECT_EQ(visual->GetColor(), normal);
    // Time runs on after the reset to show that the interrupted tint does not resume.
    runner.RunSeconds(0.3f);
    EXPECT_EQ(visual->GetColor(), normal);
}

TEST_F(ButtonTest, AnImageButtonSwapsSpritesAtOnce) {
    SceneObject& o = Panel(canvasObject, "button", {100, 100}, {200, 100});
    visual = Panel(o, "visual", {0, 0}, {200, 100}).GetComponent<Image>();
    // Built by hand because the sprites, like the target, must be set before the object is
    // switched on: the normal sprite shows right then.
    o.SetActive(false);
    ButtonImage& button = o.AddComponent<ButtonImage>();
    button.target = visual;
    button.normalImage = "gear";
    button.pressedImage = "gear_pressed";
    o.SetActive(true);
    EXPECT_EQ(visual->GetSprite(), "gear");
    Press(onButton);
    EXPECT_EQ(visual->GetSprite(), "gear_pressed");
    // The point lies outside the button, which spans 100 to 300 by 100 to 200. The release must
    // still reach the button that was pressed, or it would keep its pressed sprite.
    Release({900, 900});
    EXPECT_EQ(visual->GetSprite(), "gear");
}

TEST_F(ButtonTest, AButtonWithoutATargetIsASetUpError) {
    SceneObject& o = Panel(canvasObject, "lonely button", {100, 100}, {200, 100});
    try {
        // The object is active, so the error comes out of AddComponent itself. Its message has to
        // quote the object's name, so that the faulty button can be found in a scene.
        o.AddComponent<ButtonScale>();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("'lonely button'"), std::string::npos) << e.what();
    }
}

}  // namespace
