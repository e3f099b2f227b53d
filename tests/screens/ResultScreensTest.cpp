/*
 * Drives the win and lose screens inside the launched game, from the request for a result to the
 * reset that hides them. The tests go through the start screen and countdown first, then raise the
 * result event themselves, so no race has to be run to its end. Entrance checks are timed from S,
 * the configured showing time, and sample the scales and labels between the steps of the
 * animation. The layout test needs only the launch, and the last test runs the same steps for both
 * results.
 */
#include "screens/Lose.h"
#include "screens/Success.h"
#include "screens/TextWithImage.h"

#include "game/economy/CoinsManager.h"

#include "framework/core/Base.h"
#include "framework/events/Events.h"
#include "framework/ui/BaseText.h"
#include "framework/ui/ButtonColor.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

#include "ScreenTestGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Quarnix::Events;

class ResultScreensTest : public ScreenTesting::ScreenTestGame {};

TEST_F(ResultScreensTest, TheEntranceDimsToHalfThenPopsTheTitleTheCoinsAndLastTheButton) {
    Launch();
    WaitForStartScreen();
    TouchToStart();
    WaitForRace();
    // Settled before any coin is picked up: the level earned nothing.
    Events::RequestGameSuccess.Call();
    auto* success = game.Find<Velomire::UI::Success>();
    const float S = values->success.timing.showTime;
    // Read before another frame runs, so these are the values the entrance starts from.
    EXPECT_FLOAT_EQ(success->background->GetFade(), 0.0f);
    EXPECT_FLOAT_EQ(success->successText->GetScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(success->infoHolder->GetScaleX(), 0.0f);
    EXPECT_FALSE(success->nextButton->IsInteractable());

    // The samples fall at S + 0.25, S + 0.45 and S + 0.85 s. With the title's wait of 0.3 s, the
    // second one finds it 0.15 s into its growth.
    game.RunSeconds(S + 0.25f);
    EXPECT_LT(success->successText->GetScaleX(), 0.01f) << "the title waits 0.3 s after the end of showing";
    game.RunSeconds(0.2f);
    EXPECT_GT(success->successText->GetScaleX(), 0.05f);
    EXPECT_EQ(game.GetLabel("SuccessCoinCount"), "x0");
    game.RunSeconds(0.4f);
    EXPECT_FALSE(success->nextButton->IsInteractable()) << "still growing at S + 0.85 s";
    WaitUntilPressable(success->nextButton);

    EXPECT_FLOAT_EQ(success->background->GetFade(), 0.5f) << "the game is dimmed, never covered";
    EXPECT_FLOAT_EQ(success->successText->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(success->infoHolder->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(success->nextButton->target->GetTransform().GetLocalScale().x, 1.0f);
    EXPECT_FALSE(game.IsShown("Lose"));
}

// A win multiplies the level's coins before the screen is asked for; the coin line first shows
// what the tile paid, then the bonus pops in under it and the count climbs to the total.
TEST_F(ResultScreensTest, AWinShowsTheTilesCoinsThenCountsTheBonusUpToTheTotal) {
    Launch();
    WaitForStartScreen();
    TouchToStart();
    WaitForRace();
    Velomire::CoinsManager::IncreaseCoins(1150);
    Events::MultiplyCoinsCountOnLevel.Call(2);
    // The labels checked below are derived from these numbers: 1150 from the tile, doubled to
    // 2300. A coin picked up on the way would shift them all, so the test stops here if the total
    // differs.
    ASSERT_EQ(Velomire::CoinsManager::GetCoinsCountOnLevel(), 2300);
    Events::RequestGameSuccess.Call();
    auto* success = game.Find<Velomire::UI::Success>();
    ASSERT_NE(success->bonusText, nullptr);
    const float S = values->success.timing.showTime;

    // The three samples are at S + 0.6, S + 1.1 and S + 1.6 s: before the bonus, during the climb
    // and after it.
    game.RunSeconds(S + 0.6f);
    EXPECT_EQ(game.GetLabel("SuccessCoinCount"), "x1150") << "first what the tile paid";
    EXPECT_LT(success->bonusText->GetScaleX(), 0.01f);
    game.RunSeconds(0.5f);
    EXPECT_EQ(game.GetLabel("SuccessBonus"), "WIN BONUS x2");
    EXPECT_GT(success->bonusText->GetScaleX(), 0.5f);
    // Skips the leading "x", on which stoi would throw.
    const int climbing = std::stoi(game.GetLabel("SuccessCoinCount").substr(1));
    // Both bounds are strict, so a count that jumps straight to the total fails here.
    EXPECT_GT(climbing, 1150);
    EXPECT_LT(climbing, 2300);
    game.RunSeconds(0.5f);
    EXPECT_EQ(game.GetLabel("SuccessCoinCount"), "x2300");
    EXPECT_FLOAT_EQ(success->bonusText->GetScaleX(), 1.0f);
}

TEST_F(ResultScreensTest, TheCoinLineStaysCentredAsTheCountGrows) {
    Launch();
    auto* line = game.Find<Velomire::UI::Success>()->coinsCountText;
    for (const char* count : {"x0", "x12", "x1234567"}) {
        line->SetText(count);
        // The width of the glyphs themselves is needed, as the text's rectangle may be wider than
        // what it shows.
        const float w = Platform::TextLayout::GetPreferredWidth(*line->text->GetTextComponent());
        const float iw = line->image->GetWidth();
        // Each position is taken as the middle of its element. With an image 40 wide, a gap of 10
        // and text 100 wide, the line spans 150: the image sits at -55 and the text at 25, giving
        // edges at -75 and 75.
        const float left = line->image->GetAnchoredPositionX() - iw / 2.0f;
        const float right = line->text->GetAnchoredPositionX() + w / 2.0f;
        EXPECT_NEAR(left, -right, 1e-3f) << count;
        EXPECT_NEAR(right - left, w + line->distanceBetween + iw, 1e-3f) << count;
        EXPECT_EQ(line->text->GetTextComponent()->GetText(), count);
    }
}

// One result with the scene names of its screen, the opposite screen and the button that leaves
// it.
struct ResultCase {
    bool won;
    const char* shown;
    const char* other;
    const char* button;
};

// The game fixture already derives from Test, so the parameter comes in through the interface
// class; TestWithParam would bring in a second Test base.
class EachResultTest : public ScreenTesting::ScreenTestGame, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(EachResultTest, ShowsItsOwnScreenOnlyAndHidesAtTheNextReset) {
    const ResultCase& c = GetParam();
    Launch();
    WaitForStartScreen();
    TouchToStart();
    WaitForRace();
    (c.won ? Events::RequestGameSuccess : Events::RequestGameLose).Call();
    EXPECT_TRUE(game.IsShown(c.shown));
    EXPECT_FALSE(game.IsShown(c.other));
    // The button takes no presses until its entrance is over.
    WaitUntilPressable(game.GetScene().Find(c.button)->GetComponent<Quarnix::UI::ButtonColor>());
    bool reset = false;
    // Subscribed before the press so the reset can't be missed, and declared after the flag so it
    // unsubscribes before the flag goes away.
    RaiseWatch watch(Events::PreReset, reset);
    ASSERT_TRUE(game.PressButton(c.button));
    ASSERT_TRUE(game.RunUntil([&] { return reset; }, 2.0f));
    // At the reset the screen has only begun to hide, so its state is checked first and its
    // disappearance is awaited afterwards.
    EXPECT_EQ(game.GetScene().Find(c.shown)->GetComponent<Quarnix::UI::CanvasElement>()->GetState(),
              Quarnix::UI::CanvasElement::State::Hiding);
    ASSERT_TRUE(game.RunUntil([&] { return !game.IsShown(c.shown); }, 1.0f));
    EXPECT_FALSE(game.IsShown(c.other));
}

INSTANTIATE_TEST_SUITE_P(Results, EachResultTest,
                         ::testing::Values(ResultCase{true, "Success", "Lose", "SuccessNextButton"},
                                           ResultCase{false, "Lose", "Success", "LoseNextButton"}),
                         [](const ::testing::TestParamInfo<ResultCase>& info) {
                             // The screen's name becomes the test's suffix, so it must be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param.shown);
                         });

}  // namespace
