/*
 * Checks how the race shows the opponent: a marker at the screen's edge while it is out of the
 * picture, and a dot for each wheel on the progress display. The tests start a real race and then
 * move the opponent to chosen distances instead of waiting for the race to produce them. What the
 * marker should say is worked out independently from the camera and the two positions, then
 * compared with the marker's own state and its place on the canvas.
 */
#include "screens/RivalMarker.h"

#include "game/camera/MainCamera.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include "ScreenTestGame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Velomire::Character;
using Velomire::UI::RivalMarker;

class RivalViewTest : public ScreenTesting::ScreenTestGame {
protected:
    void StartRace() {
        Launch();
        WaitForStartScreen();
        TouchToStart();
        WaitForRace();
        marker = game.Find<RivalMarker>();
        ASSERT_NE(marker, nullptr);
    }

    /// Puts the opponent `ahead` metres along the track from the player (behind when negative),
    /// a little above the road so it drops onto it, and lets one frame run.
    void PutOpponent(float ahead) {
        Character* player = Velomire::PlayerManager::GetPlayer();
        Character* opponent = Velomire::OpponentManager::GetOpponent();
        const Platform::Vector3 p = player->GetPosition();
        // Only x follows the player; z stays the opponent's own, so it keeps its place across the
        // track.
        opponent->SetPosition({p.x + ahead, p.y + 2.0f, opponent->GetPosition().z});
        game.RunFrames(1);
    }

    static bool OpponentInPicture() {
        // Viewport coordinates run from 0 to 1 across the picture, and z is the depth in front of
        // the camera. A point at x = 1.2 is off to the right; one with negative z is behind the
        // camera, whatever its x and y.
        const Platform::Vector3 v = Velomire::MainCamera::Camera()->WorldToViewportPoint(
            Velomire::OpponentManager::GetOpponent()->GetPosition());
        return v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
    }

    static int Metres() {
        // Distance along the track only, to the nearest metre: 34.6 becomes 35. Height and
        // sideways offset don't count.
        return static_cast<int>(std::lround(std::fabs(Velomire::OpponentManager::GetOpponent()->GetPositionX() -
                                                      Velomire::PlayerManager::GetPlayer()->GetPositionX())));
    }

    RivalMarker* marker = nullptr;
};

TEST_F(RivalViewTest, TheMarkerShowsWhereAndHowFarTheOpponentIsOnlyWhileItIsOutOfThePicture) {
    StartRace();
    struct Case {
        float ahead;
        bool shown;
        RivalMarker::Side side;
    };
    // Shown and hidden cases alternate, so the marker has to switch both ways within one race. The
    // side given for a hidden case is not compared.
    const Case cases[] = {
        {70.0f, true, RivalMarker::Side::Right},
        {1.5f, false, RivalMarker::Side::Right},
        {-35.0f, true, RivalMarker::Side::Left},
        {0.0f, false, RivalMarker::Side::Left},
    };
    for (const Case& c : cases) {
        PutOpponent(c.ahead);
        // Asks the camera first: if the distance does not put the opponent in or out of view as
        // the case says, the checks on the marker would prove nothing.
        ASSERT_EQ(OpponentInPicture(), !c.shown) << "the case's premise, " << c.ahead << " m";
        EXPECT_EQ(marker->IsShowing(), c.shown) << c.ahead << " m";
        if (!c.shown) continue;
        EXPECT_EQ(marker->GetSide(), c.side) << c.ahead << " m";
        // Measured again from the live positions, because both wheels may have moved during the
        // frame that was run.
        EXPECT_EQ(marker->GetMetres(), Metres()) << c.ahead << " m";
        EXPECT_EQ(marker->label->GetText(), RivalMarker::Caption(c.side, Metres())) << c.ahead << " m";
        // The plate stands at that side's edge of the screen.
        const auto rect = marker->plate->GetComponent<Platform::RectTransform>()->GetCanvasRect();
        const auto screen = game.GetScene().Find("Game")->GetComponent<Platform::RectTransform>()->GetCanvasRect();
        // The plate's outer edge is compared, not its middle. On a canvas from 0 to 1080 with a
        // margin of 20, a plate on the right must end at 1060 and one on the left must begin at
        // 20.
        if (c.side == RivalMarker::Side::Right)
            EXPECT_NEAR(rect.min.x + rect.size.x, screen.min.x + screen.size.x - marker->edgeMargin, 1.0f);
        else
            EXPECT_NEAR(rect.min.x, screen.min.x + marker->edgeMargin, 1.0f);
    }

    // Out of the picture again, then the race ends: the in-game screen hides and the plate with it.
    PutOpponent(80.0f);
    // Without this, a marker that was already hidden would pass the final check.
    ASSERT_TRUE(marker->IsShowing());
    FinishRace(false);
    game.RunSeconds(1.0f);
    EXPECT_FALSE(marker->IsShowing());
}

TEST_F(RivalViewTest, TheTwoProgressDotsStayApartWhenTheWheelsAreLevel) {
    StartRace();
    // Both wheels start level, so both markers stand at the same progress.
    game.RunFrames(2);
    const auto player = game.GetScene().Find("PlayerMarker")->GetComponent<Platform::RectTransform>()->GetCanvasRect();
    const auto opponent =
        game.GetScene().Find("OpponentMarker")->GetComponent<Platform::RectTransform>()->GetCanvasRect();
    // Confirms that the dots share the same horizontal centre, the one situation in which they
    // could cover each other.
    ASSERT_NEAR(player.min.x + player.size.x / 2, opponent.min.x + opponent.size.x / 2, 1.0f);
    // Apart means that one ends where the other begins or sooner; touching is allowed. Spans of
    // 10..30 and 30..50 pass, 10..31 and 30..50 do not.
    const bool apartVertically =
        opponent.min.y + opponent.size.y <= player.min.y || player.min.y + player.size.y <= opponent.min.y;
    EXPECT_TRUE(apartVertically) << "player y " << player.min.y << ".." << player.min.y + player.size.y
                                 << ", opponent y " << opponent.min.y << ".." << opponent.min.y + opponent.size.y;
}

}  // namespace
