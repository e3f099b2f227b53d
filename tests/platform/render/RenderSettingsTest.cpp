/*
 * Checks the colour arithmetic of the scene's fog and ambient light with plain numbers, no drawing
 * involved. Shade takes a surface colour and a distance, tints by the ambient colour and mixes in
 * the fog colour by the fog factor, leaving alpha alone. Distances that are out of order are
 * reported and the earlier ones stay.
 */
#include "platform/engine/Scene.h"
#include "platform/render/RenderSettings.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

namespace Platform {
namespace {

using RenderTesting::ErrorLog;

TEST(RenderSettings, LinearFogBlendsTowardsTheFogColourBetweenStartAndEnd) {
    Scene scene;
    scene.AddSystem<RenderSettings>();
    RenderSettings& settings = scene.GetSystem<RenderSettings>();
    settings.SetFogColor({0.2f, 0.4f, 0.6f, 1});
    settings.SetFogDistances(10, 30);
    const Color surface{1, 1, 1, 0.5f};

    EXPECT_EQ(settings.Shade(surface, 25), surface) << "fog starts switched off";
    settings.SetFogEnabled(true);
    struct Case {
        float distance;
        float fog;
    };
    // The factor is (distance - 10) / 20, held between 0 and 1: distance 20 gives 0.5, while 0 and
    // 100 lie outside the range.
    for (const Case c : {Case{0, 0}, Case{10, 0}, Case{20, 0.5f}, Case{30, 1}, Case{100, 1}}) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(settings.GetFogFactor(c.distance), c.fog, 1e-6f);
        const Color shaded = settings.Shade(surface, c.distance);
        // A straight blend from the surface's 1 to the fog's 0.2; at factor 0.5 red is 0.6.
        EXPECT_NEAR(shaded.r, 1 + (0.2f - 1) * c.fog, 1e-6f);
        EXPECT_NEAR(shaded.b, 1 + (0.6f - 1) * c.fog, 1e-6f);
        EXPECT_EQ(shaded.a, 0.5f) << "fog never changes transparency";
    }
}

TEST(RenderSettings, AmbientTintsBeforeFog) {
    RenderSettings settings;
    settings.SetAmbientColor({0.5f, 1, 0, 1});
    settings.SetFogEnabled(true);
    settings.SetFogColor(Color::Black());
    settings.SetFogDistances(0, 10);
    const Color c = settings.Shade({0.8f, 0.8f, 0.8f, 1}, 5);
    // Red is 0.8 × 0.5 = 0.4 after the tint, and a fog factor of 5 / 10 towards black halves it to
    // 0.2.
    EXPECT_NEAR(c.r, 0.2f, 1e-6f);
    EXPECT_NEAR(c.g, 0.4f, 1e-6f);
    EXPECT_NEAR(c.b, 0.0f, 1e-6f);
}

TEST(RenderSettings, FogDistancesMustBeOrdered) {
    RenderSettings settings;
    // Reversed, negative start, and equal ends, which would leave a range of no width.
    for (auto [start, end] : {std::pair{20.0f, 10.0f}, std::pair{-1.0f, 10.0f}, std::pair{5.0f, 5.0f}}) {
        ErrorLog errors;
        settings.SetFogDistances(start, end);
        EXPECT_TRUE(errors.OneErrorMentioning({"SetFogDistances", "start < end"}));
        EXPECT_EQ(settings.GetFogStartDistance(), 0.0f);
        EXPECT_EQ(settings.GetFogEndDistance(), 300.0f);
    }
}

}  // namespace
}  // namespace Platform
