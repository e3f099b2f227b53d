/*
 * Checks Material's colour properties: names become integer ids through PropertyToID, colours are
 * stored and read by id, and copies keep their own values. Bad ids, unset properties and empty
 * names are each expected to give a fallback result and one logged error.
 */
#include "platform/render/Material.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

using RenderTesting::ErrorLog;

TEST(Material, PropertyIdsAreStablePerNameAndDistinctAcrossNames) {
    const int color = Material::PropertyToID("_Color");
    const int top = Material::PropertyToID("_ColorTop");
    const int bottom = Material::PropertyToID("_ColorBot");
    EXPECT_EQ(Material::PropertyToID("_Color"), color);
    // A separately built string must give the same id, so names are matched by their characters
    // and not by address.
    EXPECT_EQ(Material::PropertyToID(std::string("_Color")), color);
    EXPECT_EQ(Material::ColorID(), color);
    EXPECT_NE(top, color);
    EXPECT_NE(bottom, top);
    EXPECT_NE(Material::PropertyToID("_color"), color) << "names are case-sensitive";
    EXPECT_EQ(Material::PropertyName(top), "_ColorTop");
}

TEST(Material, ColoursAreStoredPerProperty) {
    Material gradient("Gradient");
    const int top = Material::PropertyToID("_ColorTop");
    const int bottom = Material::PropertyToID("_ColorBot");
    // The main colour exists from construction, while other properties appear once they are set.
    EXPECT_TRUE(gradient.HasProperty(Material::ColorID()));
    EXPECT_FALSE(gradient.HasProperty(top));
    gradient.SetColor(top, {0.1f, 0.2f, 0.9f, 1});
    gradient.SetColor(bottom, {1, 0.8f, 0.6f, 1});
    // Setting a property again replaces its value and leaves the others, including the main
    // colour, as they were.
    gradient.SetColor(top, {0.2f, 0.3f, 1, 1});
    EXPECT_EQ(gradient.GetColor(top), Color(0.2f, 0.3f, 1, 1));
    EXPECT_EQ(gradient.GetColor(bottom), Color(1, 0.8f, 0.6f, 1));
    EXPECT_EQ(gradient.GetColor(), Color::White());
}

TEST(Material, CopiesAreIndependentInstances) {
    Material shared("Tile", {0, 1, 0, 1});
    Material instance = shared;
    instance.SetColor({1, 1, 1, 1});
    EXPECT_EQ(shared.GetColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(instance.GetColor(), Color::White());
}

TEST(Material, BadPropertiesAreReportedWithTheMaterialsName) {
    Material road("Road01");
    {
        // Each block has its own log, destroyed at the closing brace, so one error is counted per
        // block.
        ErrorLog errors;
        road.SetColor(987654, Color::Black());
        EXPECT_TRUE(errors.OneErrorMentioning({"Road01", "987654", "never handed out"}));
        EXPECT_FALSE(road.HasProperty(987654));
    }
    {
        ErrorLog errors;
        // Asking for the id registers the name, so this id is valid; it is the material that lacks
        // the colour, and black is the fallback.
        EXPECT_EQ(road.GetColor(Material::PropertyToID("_Glow")), Color::Black());
        EXPECT_TRUE(errors.OneErrorMentioning({"Road01", "_Glow"}));
    }
    {
        ErrorLog errors;
        EXPECT_EQ(Material::PropertyToID(""), -1);
        EXPECT_TRUE(errors.OneErrorMentioning({"empty property name"}));
    }
}

}  // namespace
}  // namespace Platform
