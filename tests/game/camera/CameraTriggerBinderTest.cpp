/*
 * Checks that camera places written in a road block's JSON turn into working camera triggers. The
 * fixture reads a small block into a prefab, and the binder holds the framings by name. The main
 * test lays two copies, calls Reset and then PostReset, inspects the triggers on the places, and
 * finally rolls a ball through one of them to move the real camera. A second test calls the static
 * Attach directly, with no binder in the scene.
 */
#include "game/camera/CameraTrigger.h"
#include "game/camera/CameraTriggerBinder.h"
#include "game/camera/MainCamera.h"
#include "game/levels/CameraTriggerPlace.h"
#include "game/levels/RoadBlockReader.h"
#include "game/levels/RoadMaterials.h"

#include "framework/events/Events.h"

#include "platform/engine/Prefab.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

#include "CameraTestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using CameraTesting::ExpectPose;
using CameraTesting::State;
using Quarnix::Events;
using Velomire::CameraState;

/// A flat 20 m block (the ball rolls over it without gravity, clear of the road) with a "jump" place from x 8 to 9 and
/// a misspelt one from 14 to 15.
constexpr const char* kBlock = R"({
    "type": "RoadBlock", "block": 2, "name": "RoadBlock2", "end": [20, 0],
    "road": [{"points": [[0, 0], [20, 0]]}],
    "cameraTriggers": [{"from": 8, "to": 9, "state": "jump"}, {"from": 14, "to": 15, "state": "jmup"}]
})";

class CameraTriggerBinderTest : public CameraTesting::CameraScene {
protected:
    // Parses the block once per test; the tests then instantiate the finished prefab as often as
    // they need.
    CameraTriggerBinderTest() {
        Platform::ContentProblems problems;
        Platform::ContentReadContext context{"block02.json", problems};
        Platform::Prefab::Builder builder =
            Velomire::RoadBlockReader::ReadRoadBlock(nlohmann::json::parse(kBlock), context, materials);
        // The streamed text is evaluated when the check fails, so front() is not called on an
        // empty list of problems.
        EXPECT_TRUE(problems.Empty()) << problems.lines.front();
        block = std::make_shared<Platform::Prefab>("RoadBlock2", builder);
    }

    // The object stays inactive until the states are filled in, so the binder has its names and
    // framings before it becomes active.
    Velomire::CameraTriggerBinder& AddBinder() {
        Platform::SceneObject& object = scene.CreateObject("Scenery");
        object.SetActive(false);
        auto& binder = object.AddComponent<Velomire::CameraTriggerBinder>();
        binder.states = {{"jump", jump}, {"far", far}};
        object.SetActive(true);
        return binder;
    }

    static std::vector<Velomire::CameraTriggerPlace*> Places(const Platform::SceneObject& root) {
        std::vector<Velomire::CameraTriggerPlace*> places;
        // The true argument takes in inactive objects, which the pooled copy needs; its places
        // must be found while it is switched off.
        root.GetComponentsInChildren(places, true);
        return places;
    }

    const CameraState start = State({1, 1, -12}, {4, 0, 0}, 45);
    const CameraState game = State({6, 4, -30}, {5, 0, 0}, 55, 0.5f);
    const CameraState jump = State({8, 6, -42}, {8, 0, 0}, 58, 0.4f);
    const CameraState far = State({9, -2, -48}, {2, 0, 0}, 56, 0.6f);
    // Initialised before the constructor body runs, so it is ready when ReadRoadBlock receives it
    // there.
    Velomire::RoadMaterials materials;
    std::shared_ptr<Platform::Prefab> block;
};

TEST_F(CameraTriggerBinderTest, PlacesOnTheTrackBecomeTriggersWithTheFramingTheyName) {
    CameraRig rig = AddCamera(start, game);
    AddBinder();
    Platform::SceneObject& laid = scene.Instantiate(*block);
    Platform::SceneObject& pooled = scene.Instantiate(*block);
    // Switched off before the reset: a copy waiting in the pool must be bound just like the one on
    // the track.
    pooled.SetActive(false);

    Events::Reset.Call();
    Events::PostReset.Call();
    for (Platform::SceneObject* root : {&laid, &pooled}) {
        const std::vector<Velomire::CameraTriggerPlace*> places = Places(*root);
        ASSERT_EQ(places.size(), 2u);
        // Index 0 is the "jump" place and index 1 the misspelt one, following their order in the
        // JSON.
        Velomire::CameraTrigger* trigger = places[0]->GetComponent<Velomire::CameraTrigger>();
        ASSERT_NE(trigger, nullptr) << root->GetName() << ": the \"jump\" place";
        EXPECT_EQ(trigger->cameraState.localPosition, jump.localPosition);
        EXPECT_EQ(trigger->cameraState.fov, jump.fov);
        EXPECT_EQ(trigger->cameraState.duration, jump.duration);
        EXPECT_EQ(places[1]->GetComponent<Velomire::CameraTrigger>(), nullptr) << "an unknown name gets nothing";
    }
    // Two copies with one misspelt place each give two lines. This is an assertion that ends the
    // test because the lines below index into errors.
    ASSERT_EQ(errors.size(), 2u) << "one line for each misspelt place";
    // The line must let a level author find the mistake: the path of the place (counted from 0, so
    // the second is 1), the name as written, and the names that would have worked.
    EXPECT_NE(errors[0].find("RoadBlock2/CameraTrigger 1"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"jmup\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("far, jump"), std::string::npos) << errors[0];

    // A second reset runs over places that are already bound or already reported, so neither the
    // triggers nor the error lines may grow.
    Events::Reset.Call();
    Events::PostReset.Call();
    EXPECT_EQ(errors.size(), 2u) << "each place is reported once";
    for (Platform::SceneObject* root : {&laid, &pooled}) {
        std::vector<Velomire::CameraTrigger*> triggers;
        // Collects the triggers into a list rather than asking for one, since a single lookup
        // would not reveal a duplicate.
        Places(*root)[0]->GetObject().GetComponents(triggers);
        EXPECT_EQ(triggers.size(), 1u) << root->GetName() << ": a bound place is not bound twice";
    }

    // A wheel-sized ball rolling along the laid block reaches the "jump" area.
    Events::CountdownStarted.Call();
    // At 12 m/s the ball covers 0.24 m a step: its centre goes from x 2 to x 8 in 25 steps,
    // leaving 35 for the framing's 0.4 s, which takes 20.
    AddBall("Wheel", {2, 1.5f, 0}, {12, 0, 0});
    // 60 steps carry the ball to about x 16.4, so it also crosses the misspelt place at 14 to 15,
    // which must not disturb the "jump" framing.
    Step(60);
    ExpectPose(*rig.camera, jump, "after passing the jump place");
}

TEST_F(CameraTriggerBinderTest, AttachGivesOrUpdatesThePlacesOneTrigger) {
    Platform::SceneObject& laid = scene.Instantiate(*block);
    Velomire::CameraTriggerPlace& place = *Places(laid)[0];
    // Attach works on a bare place; the second call must hand back the same component with its
    // framing replaced, not add another beside it.
    Velomire::CameraTrigger& first = Velomire::CameraTriggerBinder::Attach(place, jump);
    Velomire::CameraTrigger& second = Velomire::CameraTriggerBinder::Attach(place, far);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.cameraState.localPosition, far.localPosition);
    EXPECT_FALSE(second.isEntered);
}

}  // namespace
