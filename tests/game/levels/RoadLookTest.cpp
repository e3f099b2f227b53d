#include "game/levels/LevelRoadBlock.h"

#include "platform/engine/Resources.h"
#include "platform/render/MeshRenderer.h"

#include "TrackTestScene.h"
#include "support/AssetsFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using Platform::SceneObject;
using Platform::Vector3;

/// What a drawn surface shows at one x: the material of the top strip there, if any covers it.
std::optional<std::string> TopMaterialAt(const Platform::MeshRenderer& renderer, float x) {
    const Platform::Mesh& mesh = *renderer.GetMesh();
    const std::vector<Vector3>& v = mesh.GetVertices();
    for (int sub = 0; sub < mesh.GetSubMeshCount(); ++sub) {
        const std::vector<int>& t = mesh.GetTriangles(sub);
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
            const Vector3 n = Vector3::Cross(b - a, c - a);
            if (n.y <= 0.2f * n.Length()) continue;
            if (x < std::min({a.x, b.x, c.x}) || x > std::max({a.x, b.x, c.x})) continue;
            return renderer.GetDrawMaterial(sub)->GetName();
        }
    }
    return std::nullopt;
}

float HeightOn(const json& points, float x) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const float x0 = points[i][0], y0 = points[i][1], x1 = points[i + 1][0], y1 = points[i + 1][1];
        if (x >= x0 && x <= x1 && x1 > x0) return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    }
    return points.back()[1];
}

/// The favoured scale of the block's own size hints at x (what the bots read), -1 outside them.
float HintedScale(const json& block, float x) {
    for (const json& hint : block.value("sizeHints", json::array()))
        if (x >= hint["from"].get<float>() && x < hint["to"].get<float>()) return hint["scale"];
    return -1.0f;
}

class RoadLookTest : public TrackTesting::TrackTestScene {
protected:
    void SetUp() override {
        Velomire::RegisterContentKinds(scene.GetResources());
        Platform::ContentProblems problems;
        scene.GetResources().LoadFolder(TestSupport::AssetsFolder() / "blocks", problems);
        ASSERT_TRUE(problems.Empty()) << problems.lines.front();
        scene.GetResources().AddPrefab(Velomire::MakeCoinPrefab());
    }

    const Platform::MeshRenderer& Drawing(SceneObject& root, int surface) {
        SceneObject* part = root.FindChild("Road " + std::to_string(surface));
        EXPECT_NE(part, nullptr) << surface;
        return *part->GetComponentInChildren<Platform::MeshRenderer>(true);
    }
};

// Every stretch that asks for a size, read straight from the block files, is drawn in the marked
// look, and plain road is not: a raised piece (bridge deck, gust pad, canopy) whole, the main road
// wherever a slowing trigger lies on it or it sinks into a gully under a deck.
TEST_F(RoadLookTest, EveryShippedStretchThatAsksForASizeIsDrawnMarkedAndPlainRoadIsNot) {
    int raisedSeen = 0;
    int slowSeen = 0;
    for (int number = 1; number <= 18; ++number) {
        char file[32];
        std::snprintf(file, sizeof file, "block%02d.json", number);
        std::ifstream in(TestSupport::AssetsFolder() / "blocks" / file);
        const json block = json::parse(in);
        const Platform::Prefab* prefab = scene.GetResources().FindPrefab(block["name"].get<std::string>());
        ASSERT_NE(prefab, nullptr) << file;
        SceneObject& root = scene.Instantiate(*prefab);
        const json& road = block["road"];
        const json& main = road[0]["points"];

        for (std::size_t s = 1; s < road.size(); ++s) {
            const json& points = road[s]["points"];
            const float mid = (points.front()[0].get<float>() + points.back()[0].get<float>()) * 0.5f;
            EXPECT_EQ(TopMaterialAt(Drawing(root, static_cast<int>(s)), mid), "RoadMarked") << file << " road " << s;
            ++raisedSeen;
        }
        for (const json& trigger : block.value("speedTriggers", json::array())) {
            if (trigger["speedMultiplier"].get<float>() >= 1.0f) continue;
            const float mid = (trigger["from"].get<float>() + trigger["to"].get<float>()) * 0.5f;
            const float y = HeightOn(main, mid);
            if (y < trigger.value("bottom", -10.0f) || y > trigger.value("top", 30.0f)) continue;
            EXPECT_EQ(TopMaterialAt(Drawing(root, 0), mid), "RoadMarked") << file << " slowing patch at " << mid;
            ++slowSeen;
        }
        // Every block starts on plain level road.
        EXPECT_EQ(TopMaterialAt(Drawing(root, 0), 1.0f), "Road02") << file;

        // The marking agrees with the block's own hints: decks and gullies where the big wheel is
        // favoured, ceilings where the small one is.
        const auto& marked = root.GetComponent<Velomire::LevelRoadBlock>()->GetMarkedStretches();
        for (const auto& stretch : marked) {
            if (stretch.scale < 0.0f) continue;
            EXPECT_EQ(HintedScale(block, (stretch.from + stretch.to) * 0.5f), stretch.scale)
                << file << " stretch " << stretch.from << " to " << stretch.to;
        }
    }
    // The shipped road has both kinds, so the checks above are not empty.
    EXPECT_GT(raisedSeen, 0);
    EXPECT_GT(slowSeen, 0);
}

}  // namespace
