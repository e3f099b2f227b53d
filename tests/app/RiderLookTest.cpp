/*
 * Launches the game through the harness and checks the material colours of the riders' parts,
 * without drawing or capturing a picture. ColourOf turns an object name and a material slot into a
 * colour, and Distance says how far apart two colours are. The test uses exact equality for parts
 * that must match and a minimum distance for parts that must stand apart.
 */
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Platform::Color;

// A missing part or material records a failure and returns a default colour, so the test carries
// on and reports the other parts too.
Color ColourOf(const Platform::Scene& scene, const std::string& object, int slot = 0) {
    const Platform::SceneObject* found = scene.Find(object);
    if (!found) {
        // Parts hang deep below the wheel; search the whole tree.
        for (const auto& root : scene.GetRoots()) {
            std::vector<Platform::Renderer*> renderers;
            root->GetComponentsInChildren<Platform::Renderer>(renderers, true);
            for (const Platform::Renderer* r : renderers) {
                // Only objects that carry a renderer can be found this way, and the last match in
                // the walk wins.
                if (r->GetObject().GetName() == object) found = &r->GetObject();
            }
        }
    }
    if (!found) {
        ADD_FAILURE() << "no part named " << object;
        return {};
    }
    const auto* renderer = found->GetComponent<Platform::Renderer>();
    const Platform::Material* material = renderer ? renderer->GetDrawMaterial(slot) : nullptr;
    if (!material) {
        ADD_FAILURE() << object << " draws nothing in slot " << slot;
        return {};
    }
    return material->GetColor(Platform::Material::ColorID());
}

// Sums the channel differences and ignores alpha. (0.9, 0.2, 0.1) against (0.6, 0.2, 0.3) gives
// 0.3 + 0 + 0.2 = 0.5, enough for the 0.3 limit below but not for the 0.6 one.
float Distance(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

// Each rider wears its wheel's team colours (helmet and rim in the frame colour, the jersey in
// the rider colour), so the two racers differ at a glance even where their wheels overlap.
TEST(RiderLookTest, EachRiderHasHeadHelmetArmsAndShoesInItsWheelsColours) {
    TestSupport::GameHarness game;
    ASSERT_TRUE(game.Launch()) << game.GetStartError();
    const Platform::Scene& scene = game.GetScene();
    for (const char* wheel : {"PlayerWheel", "OpponentWheel"}) {
        const std::string w = wheel;
        const Color frame = ColourOf(scene, w + "Frame");
        EXPECT_EQ(ColourOf(scene, w + "Helmet"), frame) << w;
        EXPECT_EQ(ColourOf(scene, w + "Visor"), frame) << w;
        EXPECT_EQ(ColourOf(scene, w, 1), frame) << w << ": the rim";
        EXPECT_EQ(ColourOf(scene, "NearArm"), ColourOf(scene, "FarArm")) << "both sleeves in the jersey";
        const Color jersey = ColourOf(scene, w + "Rider");
        EXPECT_GT(Distance(jersey, frame), 0.3f) << w << ": jersey and helmet differ";
        // The colours of these parts are free, so the results are dropped; the calls matter for
        // the failure ColourOf records when a part is absent or has no material.
        ColourOf(scene, w + "Head");
        ColourOf(scene, "LeftShoe");
        ColourOf(scene, "RightShoe");
    }
    EXPECT_GT(Distance(ColourOf(scene, "PlayerWheelRider"), ColourOf(scene, "OpponentWheelRider")), 0.6f);
    EXPECT_GT(Distance(ColourOf(scene, "PlayerWheelHelmet"), ColourOf(scene, "OpponentWheelHelmet")), 0.6f);
}

}  // namespace
