#include "screens/DragHint.h"
#include "screens/Lose.h"
#include "screens/Success.h"

#include "game/services/AnalyticsManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/ui/Text.h"

#include "ScreenTestGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Velomire::UI::DragHint;
using Lesson = DragHint::Lesson;

class DragHintTest : public ScreenTesting::ScreenTestGame {
protected:
    DragHint* hint = nullptr;

    void StartRace() {
        WaitForStartScreen();
        TouchToStart();
        WaitForRace();
        hint = game.Find<DragHint>();
        ASSERT_NE(hint, nullptr);
    }

    /// Runs the race until a lesson shows; None when none does before the race ends.
    Lesson RunUntilALessonShows() {
        game.RunUntil([this] { return hint->GetShownLesson() != Lesson::None || !game.IsShown("Game"); }, kLongestRace);
        return hint->GetShownLesson();
    }

    /// A finger drags `dy` pixels (up positive) somewhere in the middle of the race view.
    void DragBy(float dy) {
        game.Press(kCentreX, kCentreY);
        game.RunFrames(1);
        for (int i = 0; i < 4; ++i) {
            game.Drag(0.0f, dy / 4.0f);
            game.RunFrames(1);
        }
        game.Release();
        game.RunFrames(1);
    }

    /// Plays a whole race without touching anything after the start, noting each lesson shown.
    std::string LessonsOfAHandsOffRace() {
        std::string seen;
        Lesson last = Lesson::None;
        game.RunUntil(
            [&] {
                const Lesson now = hint->GetShownLesson();
                if (now != last && now != Lesson::None) seen += now == Lesson::Grow ? "grow " : "shrink ";
                last = now;
                return Velomire::GameManager::IsGameSucceed() || Velomire::GameManager::IsGameLosed();
            },
            kLongestRace);
        return seen;
    }
};

TEST_F(DragHintTest, TheFirstRaceTeachesEachDragBeforeItsStretchAndFadesOnceBothWaysAreDragged) {
    Launch();
    StartRace();
    ASSERT_TRUE(hint->IsOffered());
    ASSERT_TRUE(game.IsShown("DragHint"));

    for (int lessons = 0; lessons < 2; ++lessons) {
        const Lesson lesson = RunUntilALessonShows();
        ASSERT_NE(lesson, Lesson::None) << "lesson " << lessons;
        const std::string caption = hint->caption->GetText();
        EXPECT_EQ(caption, DragHint::CaptionFor(lesson));
        EXPECT_NE(caption.find(lesson == Lesson::Grow ? "UP" : "DOWN"), std::string::npos) << caption;
        EXPECT_TRUE(game.GetScene().Find("DragHintLesson")->IsActiveInHierarchy());
        // Dragging the other way teaches nothing: the lesson stays.
        DragBy(lesson == Lesson::Grow ? -60.0f : 60.0f);
        EXPECT_EQ(hint->GetShownLesson(), lesson);
        DragBy(lesson == Lesson::Grow ? 220.0f : -220.0f);
        EXPECT_TRUE(hint->HasLearned(lesson));
        EXPECT_NE(hint->GetShownLesson(), lesson);
        game.RunSeconds(0.5f);
        EXPECT_FALSE(game.GetScene().Find("DragHintLesson")->IsActiveInHierarchy()) << "faded, lesson " << lessons;
    }
    // Both ways dragged: nothing more is offered, and the store remembers it at once.
    EXPECT_FALSE(hint->IsOffered());
    EXPECT_EQ(game.GetSettings().GetInt(DragHint::SeenKey, 0), 1);
    EXPECT_EQ(LessonsOfAHandsOffRace(), "");
}

TEST_F(DragHintTest, AHandsOffFirstRaceShowsBothLessonsOnceAndNoLaterRaceShowsAny) {
    Launch();
    StartRace();
    // The player never drags: each lesson shows before its own stretch and goes once it is passed.
    const std::string first = LessonsOfAHandsOffRace();
    EXPECT_NE(first.find("grow"), std::string::npos) << first;
    EXPECT_NE(first.find("shrink"), std::string::npos) << first;
    EXPECT_EQ(first.size(), std::string("grow shrink ").size()) << first;
    EXPECT_NE(game.GetSettings().GetInt(DragHint::SeenKey, 0), 0);

    // The next race, after the result screen, offers nothing.
    const bool won = Velomire::GameManager::IsGameSucceed();
    WaitUntilPressable(won ? static_cast<Quarnix::UI::BaseButton*>(game.Find<Velomire::UI::Success>()->nextButton)
                           : game.Find<Velomire::UI::Lose>()->nextButton);
    ASSERT_TRUE(game.PressButton(won ? "SuccessNextButton" : "LoseNextButton"));
    StartRace();
    EXPECT_FALSE(hint->IsOffered());
    EXPECT_FALSE(game.IsShown("DragHint"));
    EXPECT_EQ(LessonsOfAHandsOffRace(), "");
}

// A later launch, an existing player's install without the key, or a damaged value: no hint.
TEST_F(DragHintTest, NoHintUnlessTheStoreSaysAFreshInstallThatNeverSawIt) {
    struct Case {
        const char* what;
        int seen;
        int starts;
        bool offered;
    };
    const Case cases[] = {
        {"fresh install", -999, 0, true},
        {"seen before", 1, 0, false},
        {"odd stored value", 7, 0, false},
        {"negative stored value", -3, 0, false},
        {"older install, key unknown", -999, 4, false},
    };
    for (const Case& c : cases) {
        TestSupport::GameHarness fresh;
        if (c.seen != -999) fresh.GetSettings().SetInt(DragHint::SeenKey, c.seen);
        if (c.starts) fresh.GetSettings().SetInt(Velomire::AnalyticsManager::LevelCountKey, c.starts);
        ASSERT_TRUE(fresh.Launch()) << fresh.GetStartError();
        ASSERT_TRUE(fresh.RunUntil([&] { return !fresh.IsShown("Splash") && fresh.IsShown("Start"); }, 5.0f));
        fresh.Tap(kCentreX, kCentreY);
        ASSERT_TRUE(fresh.RunUntil([] { return Velomire::GameManager::IsGameStarted(); }, 6.0f));
        EXPECT_EQ(fresh.Find<DragHint>()->IsOffered(), c.offered) << c.what;
        EXPECT_EQ(fresh.IsShown("DragHint"), c.offered) << c.what;
    }
}

}  // namespace
