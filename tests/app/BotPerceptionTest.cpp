#include "app/BotPerception.h"

#include "game/levels/LevelRoadBlock.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Platform::SceneObject;
using Platform::Vector3;

class HandMadeBlock : public Velomire::LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 1; }
};

/// A short road of three blocks, read through a camera that looks at it side on.
///
///   A  x 0..30, flat at height 0: a low ceiling asks for a small wheel at 5..10, a bridge for a
///      big one at 20..25.
///      (no road at 30..34: a gap)
///   B  x 34..60, flat, its local x doubled by the block's scale: a big wheel at local 3..5,
///      world 40..44.
///   C  x 60..80, a step that climbs 4.4 m a metre, from height 0 to 88: half size at 62..65,
///      a quarter at 71..73, small at 75..78.
///
/// The camera stands 50 m in front of the road with a square 90° picture: it shows 100 m across
/// and 100 m up, centred on its own x and on height 10, so the climb leaves the top of the
/// picture just past x 73.6 while a road falling as steeply would leave the bottom past 69.1.
class BotPerceptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Block("A", {0.0f, 0.0f, 0.0f}, 1.0f, {30.0f, 0.0f, 0.0f}, {{5.0f, 10.0f, 0.0f}, {20.0f, 25.0f, 1.0f}});
        b = &Block("B", {34.0f, 0.0f, 0.0f}, 2.0f, {13.0f, 0.0f, 0.0f}, {{3.0f, 5.0f, 1.0f}});
        Block("C", {60.0f, 0.0f, 0.0f}, 1.0f, {20.0f, 88.0f, 0.0f},
              {{2.0f, 5.0f, 0.5f}, {11.0f, 13.0f, 0.25f}, {15.0f, 18.0f, 0.0f}});
        SceneObject& lens = scene.CreateObject("Camera");
        camera = &lens.AddComponent<Platform::Camera>();
        camera->SetFieldOfView(90.0f);
        camera->SetAspect(1.0f);
        perception.SetCamera(camera);
        perception.ReadRoad(scene);
    }

    SceneObject& Block(const char* name, Vector3 start, float scaleX, Vector3 localEnd,
                       std::vector<Velomire::LevelRoadBlock::SizeHint> hints) {
        SceneObject& object = scene.CreateObject(name);
        object.GetTransform().SetPosition(start);
        object.GetTransform().SetLocalScale({scaleX, 1.0f, 1.0f});
        auto& block = object.AddComponent<HandMadeBlock>();
        SceneObject& end = scene.CreateObject(std::string(name) + " end", &object);
        end.GetTransform().SetLocalPosition(localEnd);
        block.endPosition = &end.GetTransform();
        block.sizeHints = std::move(hints);
        return object;
    }

    Platform::Scene scene;
    SceneObject* b = nullptr;
    Platform::Camera* camera = nullptr;
    Velomire::App::BotPerception perception;
};

TEST_F(BotPerceptionTest, ReadsTheSizeHintsAndTheRoadAheadOnlyAsFarAsThePictureShowsThemUnbroken) {
    struct Case {
        const char* what;
        float cameraX;
        bool bOn;
        float x;
        /// What FavouredScaleAt(x) answers, and ViewAheadX(x) with the wheel at x.
        float favoured;
        float viewAhead;
    };
    const Case cases[] = {
        {"under the low ceiling; the road ahead ends at the gap", 50.0f, true, 7.0f, 0.0f, 29.0f},
        {"on the bridge", 50.0f, true, 22.0f, 1.0f, 29.0f},
        {"plain road between hints", 50.0f, true, 27.0f, -1.0f, 29.0f},
        {"in the gap: no road under the wheel nor just ahead", 50.0f, true, 32.0f, -1.0f, 32.0f},
        {"where B's hint would be without its scale; ahead runs on into the climb", 50.0f, true, 38.0f, -1.0f, 73.0f},
        {"B's hint, at its scaled place", 50.0f, true, 41.0f, 1.0f, 73.0f},
        {"at the foot of the climb", 50.0f, true, 63.0f, 0.5f, 73.0f},
        {"high on the climb, still in the picture", 50.0f, true, 72.0f, 0.25f, 73.0f},
        {"above the top of the picture", 50.0f, true, 76.0f, -1.0f, 76.0f},
        {"the camera further back along the road: its right edge ends the view", 20.5f, true, 41.0f, 1.0f, 70.0f},
        {"the climb's foot still shows at the right edge", 20.5f, true, 63.0f, 0.5f, 70.0f},
        {"past the right edge", 20.5f, true, 72.0f, -1.0f, 72.0f},
        {"the camera further on: the ceiling is off the left edge", 110.0f, true, 7.0f, -1.0f, 7.0f},
        {"B switched off by the pool after the road was read", 50.0f, false, 41.0f, -1.0f, 41.0f},
        {"B switched off: the gap before it ends the view as before", 50.0f, false, 20.0f, 1.0f, 29.0f},
    };
    for (const Case& row : cases) {
        camera->GetTransform().SetPosition({row.cameraX, 10.0f, -50.0f});
        b->SetActive(row.bOn);
        EXPECT_EQ(perception.FavouredScaleAt(row.x), row.favoured) << row.what << " (x " << row.x << ")";
        EXPECT_EQ(perception.ViewAheadX(row.x), row.viewAhead) << row.what << " (x " << row.x << ")";
    }
}

}  // namespace
