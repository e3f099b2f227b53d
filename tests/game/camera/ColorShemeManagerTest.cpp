/*
 * Checks which colour scheme a level gets and when its colours reach the two road materials, the
 * gradient and the fog. Each scheme is built with distinct colours, the manager gets pointers to
 * the schemes, and a test stores a level, calls Reset and reads the colours back. Saving a new
 * level must change nothing until the following reset, and an empty list must leave the colours as
 * they were.
 */
#include "game/camera/ColorSheme.h"
#include "game/camera/ColorShemeManager.h"
#include "game/levels/LevelsManager.h"

#include "framework/events/Events.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/PlayerSettings.h"

#include "CameraTestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Platform::Color;
using Quarnix::Events;
using Velomire::ColorSheme;
using Velomire::ColorShemeManager;

/// Scheme k has five colours of its own, all different from every other scheme's.
std::vector<std::unique_ptr<ColorSheme>> MakeShemes(int count) {
    std::vector<std::unique_ptr<ColorSheme>> out;
    for (int k = 0; k < count; ++k) {
        auto s = std::make_unique<ColorSheme>();
        // The red channel marks the scheme (scheme 3 has 0.3) while green and blue mark the
        // colour's role, so both a wrong scheme and a swapped colour fail the comparison.
        const float f = 0.1f * static_cast<float>(k);
        s->road01Color = {f, 0.1f, 0.2f, 1};
        s->road02Color = {f, 0.3f, 0.4f, 1};
        s->gradientTopColor = {f, 0.5f, 0.6f, 1};
        s->gradientBottomColor = {f, 0.7f, 0.8f, 1};
        s->fogColor = {f, 0.9f, 1.0f, 0.5f};
        out.push_back(std::move(s));
    }
    return out;
}

class ColorShemeManagerTest : public CameraTesting::CameraScene {
protected:
    ColorShemeManager& AddManager(const std::vector<std::unique_ptr<ColorSheme>>& shemes) {
        Platform::SceneObject& object = scene.CreateObject("ColorShemeManager");
        // Inactive while it is being filled, so the manager sees its materials and schemes when it
        // becomes active.
        object.SetActive(false);
        auto& manager = object.AddComponent<ColorShemeManager>();
        manager.road01 = road01;
        manager.road02 = road02;
        manager.gradient = gradient;
        // The manager gets plain pointers and the caller's vector keeps ownership, so the vector
        // must live through every reset the manager answers.
        for (const auto& s : shemes) manager.shemes.push_back(s.get());
        object.SetActive(true);
        return manager;
    }

    /// Resets with `level` as the current level.
    static void ResetAtLevel(int level) {
        // The store holds the level less one: level 3 is saved as 2, and GetLevel gives 3 back.
        Platform::PlayerSettings::SetInt(Velomire::LevelsManager::LevelKey, level - 1);
        // A failed assertion leaves this helper before the reset but does not end the calling
        // test.
        ASSERT_EQ(Velomire::LevelsManager::GetLevel(), level);
        Events::Reset.Call();
    }

    // Reads the colours from the materials and the render settings rather than from the manager,
    // so it sees what would be drawn.
    void ExpectApplied(const ColorSheme& s, const std::string& where) const {
        EXPECT_EQ(road01->GetColor(ColorShemeManager::ColorID), s.road01Color) << where;
        EXPECT_EQ(road02->GetColor(ColorShemeManager::ColorID), s.road02Color) << where;
        EXPECT_EQ(gradient->GetColor(ColorShemeManager::TopColorID), s.gradientTopColor) << where;
        EXPECT_EQ(gradient->GetColor(ColorShemeManager::BottomColorID), s.gradientBottomColor) << where;
        EXPECT_EQ(render->GetFogColor(), s.fogColor) << where;
    }

    std::shared_ptr<Platform::Material> road01 = std::make_shared<Platform::Material>("Road01");
    std::shared_ptr<Platform::Material> road02 = std::make_shared<Platform::Material>("Road02");
    std::shared_ptr<Platform::Material> gradient = std::make_shared<Platform::Material>("Gradient");
};

TEST_F(ColorShemeManagerTest, PropertyIdsAreTheShaderNames) {
    // The shader finds its colours by these names; a differing id would write to a property it
    // does not read.
    EXPECT_EQ(ColorShemeManager::ColorID, Platform::Material::PropertyToID("_Color"));
    EXPECT_EQ(ColorShemeManager::TopColorID, Platform::Material::PropertyToID("_ColorTop"));
    EXPECT_EQ(ColorShemeManager::BottomColorID, Platform::Material::PropertyToID("_ColorBot"));
}

// Level L uses scheme (L div 3) mod N: the first scheme has levels 1 and 2 only, then groups of
// three, wrapping after N groups.
TEST_F(ColorShemeManagerTest, EachResetAppliesTheSchemeOfTheLevelsGroup) {
    struct Case {
        int count;
        int level;
        int index;
    };
    // Worked through: with 5 schemes level 14 gives 14 div 3 = 4 and scheme 4, level 15 gives 5
    // mod 5 = 0, and level 18 gives 6 mod 5 = 1. With one scheme the answer is 0 at any level.
    const Case cases[] = {
        {4, 1, 0},  {4, 2, 0},  {4, 3, 1}, {4, 5, 1}, {4, 6, 2},   {4, 8, 2},  {4, 9, 3},  {4, 11, 3}, {4, 12, 0},
        {4, 14, 0}, {4, 15, 1}, {1, 1, 0}, {1, 7, 0}, {1, 300, 0}, {5, 14, 4}, {5, 15, 0}, {5, 17, 0}, {5, 18, 1},
    };
    for (int count : {1, 4, 5}) {
        const auto shemes = MakeShemes(count);
        ColorShemeManager& manager = AddManager(shemes);
        for (const Case& c : cases) {
            // The table mixes the counts, so each pass picks the rows that fit the manager it has
            // built.
            if (c.count != count) continue;
            const std::string where = std::to_string(count) + " schemes, level " + std::to_string(c.level);
            ResetAtLevel(c.level);
            ExpectApplied(*shemes[static_cast<std::size_t>(c.index)], where);
            EXPECT_EQ(ColorShemeManager::ShemeIndex(c.level, count), c.index) << where;
        }
        // Removed at once, while its schemes are still alive: otherwise it would answer the next
        // pass's resets too, with pointers into a vector that is gone.
        scene.DestroyImmediate(manager.GetObject());
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ColorShemeManagerTest, TheWonLevelsColoursShowFromTheNextReset) {
    const auto shemes = MakeShemes(3);
    AddManager(shemes);
    ResetAtLevel(2);
    ExpectApplied(*shemes[0], "level 2");
    // Stores 2, which makes the current level 3 and moves it from group 0 to group 1 without a
    // reset.
    Platform::PlayerSettings::SetInt(Velomire::LevelsManager::LevelKey, 2);
    ExpectApplied(*shemes[0], "won, but no reset yet");
    Events::Reset.Call();
    ExpectApplied(*shemes[1], "level 3 after its reset");
}

TEST_F(ColorShemeManagerTest, AnEmptySchemeListIsReportedOnceAndLeavesTheColoursAlone) {
    // Recognisable colours set beforehand, so that any write by the manager would show.
    road01->SetColor(Color(0.2f, 0.3f, 0.4f));
    render->SetFogColor({0.1f, 0.1f, 0.1f, 1});
    AddManager({});
    // The report comes when the manager is activated, before any reset; the reset below must not
    // add a second one.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no colour schemes"), std::string::npos) << errors[0];
    ResetAtLevel(4);
    EXPECT_EQ(road01->GetColor(), Color(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(render->GetFogColor(), Color(0.1f, 0.1f, 0.1f, 1));
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
