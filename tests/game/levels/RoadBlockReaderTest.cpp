/*
 * Checks how JSON descriptions of road blocks and tracks become prefabs, and how faulty ones are
 * refused. Some tests load the sample content, instantiate a block by name and inspect the
 * colliders, drawings, triggers and bodies it carries, or let the physics run on them. Others hand
 * a parsed document straight to the reader together with an empty problem list, then look at both
 * the returned builder and the list. The refusal cases edit a copy of a valid fixture, so their
 * expected lines also depend on the values left unedited. Messages are compared word for word, so
 * rewording one in the reader means changing it here too.
 */
#include "game/levels/CameraTriggerPlace.h"
#include "game/levels/GameLayers.h"
#include "game/levels/LevelRoadBlock.h"
#include "game/levels/RoadBlockReader.h"
#include "game/levels/RoadCollider.h"
#include "game/levels/RoadMaterials.h"
#include "game/vehicles/CharacterSpeedMultiplierTrigger.h"
#include "game/vehicles/CharacterUseMotorTrigger.h"
#include "game/vehicles/CoinSpawner.h"

#include "framework/utils/RagdollRestore.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Resources.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/ChainCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/MeshRenderer.h"

#include "TrackTestScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;
using Velomire::LevelRoadBlock;

// Parses a fixture afresh on each call. A file that can't be opened gives the parser no input,
// which makes it throw, so the test fails there instead of going on with an empty document.
json LoadFixture(const std::string& file) {
    std::ifstream in(TrackTesting::FixturesFolder() / file);
    return json::parse(in);
}

// The scene holds no sample templates until a test calls LoadSampleContent, so the tests that use
// Template call that first. The tests that drive the reader directly leave it out and supply their
// own document and materials.
class RoadBlockReaderTest : public TrackTesting::TrackTestScene {
protected:
    // Looks the template up by its prefab name, such as "RoadBlock4", not by the name of the file
    // it was read from.
    const Platform::Prefab& Template(const std::string& name) {
        const Platform::Prefab* prefab = scene.GetResources().FindPrefab(name);
        EXPECT_NE(prefab, nullptr) << name;
        return *prefab;
    }

    // Gathers the components of one type from the whole hierarchy under root. Callers index into
    // the result, as with the second coin spawner, so those checks rely on the parts being found
    // in a steady order.
    template <typename T>
    std::vector<T*> All(const SceneObject& root) {
        std::vector<T*> out;
        root.GetComponentsInChildren(out, true);
        return out;
    }
};

// Ties the numbers of one sample block to the objects built from it. Editing that block's file
// means updating the values here, and the refusal cases below quote some of them as well, such as
// the end at x 24.
TEST_F(RoadBlockReaderTest, TheSampleBlocksBuildTheirPartsAsTheFilesDescribe) {
    LoadSampleContent();
    SceneObject& block = scene.Instantiate(Template("RoadBlock4"));

    auto* road = block.GetComponent<LevelRoadBlock>();
    // The checks are fatal wherever the next lines dereference the pointer or index the list. The
    // rest only record a failure, so one run can show several mismatches.
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->GetBlockNumber(), 4);
    ASSERT_NE(road->endPosition, nullptr);
    // The end marker is local to the block and equals the right end of the surface, which is the
    // first point of the chain checked below.
    EXPECT_EQ(road->endPosition->GetLocalPosition(), Vector3(24.0f, 1.5f, 0.0f));
    ASSERT_EQ(road->GetSizeHints().size(), 2u);
    EXPECT_FLOAT_EQ(road->GetSizeHints()[0].from, 4.0f);
    EXPECT_FLOAT_EQ(road->GetSizeHints()[0].to, 9.0f);
    // Scale runs from 0 for the small wheel to 1 for the big one, so this zone from x 4 to 9
    // favours the big wheel.
    EXPECT_FLOAT_EQ(road->GetSizeHints()[0].scale, 1.0f);

    // The surface is listed right to left so it is solid from above, with ghost vertices one unit
    // out along its level ends.
    auto chains = All<Platform::ChainCollider2D>(block);
    ASSERT_EQ(chains.size(), 1u);
    // These points run from the block's end at x 24 back to its origin. The two points at x 6 form
    // an upright step from 0 to 0.6, followed by a ramp up to 1.5 at x 9.
    const std::vector<Vector2> expected{{24.0f, 1.5f}, {9.0f, 1.5f}, {6.0f, 0.6f}, {6.0f, 0.0f}, {0.0f, 0.0f}};
    EXPECT_EQ(chains[0]->GetPoints(), expected);
    // The ghost before the first point is 24 + 1 = 25 at the same height, and the one after the
    // last is 0 - 1 = -1. Blocks start and end level, so a ghost lies in line with the
    // neighbouring block's edge and a wheel can roll across the seam without catching on it.
    EXPECT_EQ(chains[0]->GetPrevVertex(), Vector2(25.0f, 1.5f));
    EXPECT_EQ(chains[0]->GetNextVertex(), Vector2(-1.0f, 0.0f));
    EXPECT_EQ(chains[0]->GetObject().GetLayer(), Velomire::GameLayers::RoadLayer);
    EXPECT_NE(chains[0]->GetObject().GetComponent<Velomire::RoadCollider>(), nullptr);

    // The low ceiling is solid but not road.
    auto solids = All<Platform::PolygonCollider2D>(block);
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_EQ(solids[0]->GetObject().GetLayer(), Platform::Layers::Default);
    EXPECT_EQ(solids[0]->GetObject().GetComponent<Velomire::RoadCollider>(), nullptr);

    // Every drawn part uses the two shared road materials that the colour schemes tint.
    auto* materials = scene.GetResources().LoadAllAssets<Velomire::RoadMaterials>().front();
    auto renderers = All<Platform::MeshRenderer>(block);
    // One drawing for the road surface and one for the ceiling, matching the single chain and
    // single polygon found above.
    ASSERT_EQ(renderers.size(), 2u);
    for (Platform::MeshRenderer* r : renderers) {
        EXPECT_GT(r->GetMesh()->GetTriangleCount(), 0);
        ASSERT_EQ(r->GetMaterialCount(), 2);
        EXPECT_EQ(r->GetSharedMaterial(), materials->road01);
    }

    auto spawners = All<Velomire::CoinSpawner>(block);
    ASSERT_EQ(spawners.size(), 2u);
    EXPECT_EQ(spawners[1]->GetTransform().GetLocalPosition(), Vector3(17.0f, 2.2f, 0.0f));

    auto speed = All<Velomire::CharacterSpeedMultiplierTrigger>(block);
    ASSERT_EQ(speed.size(), 1u);
    EXPECT_FLOAT_EQ(speed[0]->speedMultiplier, 1.5f);
    auto* speedBox = speed[0]->GetComponent<Platform::BoxCollider2D>();
    ASSERT_NE(speedBox, nullptr);
    EXPECT_TRUE(speedBox->IsTrigger());
    // Size and position together give the box its reach: x 3 ± 2 covers 1 to 5, and y 10 ± 20
    // covers -10 to 30.
    EXPECT_EQ(speedBox->GetSize(), Vector2(4.0f, 40.0f));
    EXPECT_EQ(speed[0]->GetTransform().GetLocalPosition(), Vector3(3.0f, 10.0f, 0.0f));

    auto motor = All<Velomire::CharacterUseMotorTrigger>(block);
    ASSERT_EQ(motor.size(), 1u);
    EXPECT_FALSE(motor[0]->useMotor);
    EXPECT_EQ(motor[0]->GetComponent<Platform::BoxCollider2D>()->GetSize(), Vector2(1.0f, 3.0f));

    auto places = All<Velomire::CameraTriggerPlace>(block);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0]->stateName, "tunnel");
    EXPECT_TRUE(places[0]->GetComponent<Platform::BoxCollider2D>()->IsTrigger());
}

// Compares a block that has loose pieces with a plain one, so it covers both the presence of the
// bodies and their keeper and their absence.
TEST_F(RoadBlockReaderTest, OnlyTheBlocksWithLoosePiecesCarryBodiesAndAPoseKeeper) {
    LoadSampleContent();
    SceneObject& crates = scene.Instantiate(Template("RoadBlock16"));
    SceneObject& flat = scene.Instantiate(Template("RoadBlock1"));

    auto* restore = crates.GetComponent<Quarnix::Utils::RagdollRestore>();
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->bodies().size(), 3u);
    // Loose pieces move under physics, yet they carry the same RoadCollider mark as the fixed
    // surface, unlike the solid ceiling of block 4.
    for (Platform::RigidBody2D* body : restore->bodies()) {
        EXPECT_EQ(body->GetBodyType(), Platform::RigidBody2D::BodyType::Dynamic);
        EXPECT_NE(body->GetObject().GetComponent<Velomire::RoadCollider>(), nullptr);
    }
    EXPECT_EQ(flat.GetComponent<Quarnix::Utils::RagdollRestore>(), nullptr);
    EXPECT_TRUE(All<Platform::RigidBody2D>(flat).empty());
    EXPECT_EQ(All<Velomire::CoinSpawner>(flat).size(), 4u) << "a row of four coins";
}

// Tests the built surface by simulation instead of by its points: a chain listed in the wrong
// direction would let the balls through from above.
TEST_F(RoadBlockReaderTest, AWheelDroppedOnTheRoadRestsOnItAndFallsThroughNeitherSurfaceNorSeam) {
    LoadSampleContent();
    SceneObject& block = scene.Instantiate(Template("RoadBlock4"));
    // With the block moved 10 m along x, its surface spans world x 10 to 34. A collider that
    // ignored the block's transform would fail the drops.
    block.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    struct Drop {
        float x;
        float surfaceY;
    };
    // In block space the drops land at x 0.3, 15 and 23.9. The last is 0.1 m from the end, so a
    // ball of radius 0.3 overhangs the seam while its centre is still above the road.
    const Drop drops[] = {{10.3f, 0.0f}, {25.0f, 1.5f}, {33.9f, 1.5f}};
    std::vector<SceneObject*> balls;
    for (const Drop& d : drops) {
        SceneObject& ball = scene.CreateObject("ball");
        ball.GetTransform().SetPosition({d.x, d.surfaceY + 1.0f, 0.0f});
        ball.AddComponent<Platform::RigidBody2D>();
        Platform::CircleCollider2D::Def def;
        def.radius = 0.3f;
        ball.AddComponent<Platform::CircleCollider2D>(def);
        balls.push_back(&ball);
    }
    runner.RunSeconds(1.5f);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        // A resting ball has its centre one radius above the surface, so 0.3 for the first drop
        // and 1.8 for the other two. The tolerance of 0.05 leaves room for slight contact overlap.
        EXPECT_NEAR(balls[i]->GetTransform().GetPosition().y, drops[i].surfaceY + 0.3f, 0.05f) << "drop " << i;
    }
}

// One refusal case: an edit that spoils a valid document, and the complete report expected from
// reading it.
struct BrokenBlock {
    const char* name;
    // Edits the document in place. It is given a copy, so cases can be added or reordered without
    // affecting one another.
    std::function<void(json&)> change;
    // The whole report in the order the reader gives it. A missing, extra or reordered line fails
    // the case.
    std::vector<std::string> lines;
};

TEST_F(RoadBlockReaderTest, BrokenBlocksAreRefusedWithOneLinePerProblem) {
    // The field list as the misspelt-field message prints it, order included. A field added to the
    // reader's list for road blocks must be added here too.
    const std::string allowed =
        "type, name, block, end, road, solids, coins, speedTriggers, motorTriggers, cameraTriggers, pieces, sizeHints";
    const std::vector<BrokenBlock> cases = {
        {"block out of range",
         [](json& d) { d["block"] = 19; },
         {"broken.json: block: is 19 (expected a block number from 1 to 18)"}},
        {"block missing",
         [](json& d) { d.erase("block"); },
         {"broken.json: block: is missing (expected a block number from 1 to 18)"}},
        {"block as text",
         [](json& d) { d["block"] = "4"; },
         {"broken.json: block: is not a whole number (expected a block number from 1 to 18)"}},
        {"no end marker",
         [](json& d) { d.erase("end"); },
         {"broken.json: end: is missing (expected the end marker [x, y] where the next block starts)"}},
        {"ends not level",
         [](json& d) { d["road"][0]["points"] = json::parse("[[0, 0], [6, 1], [24, 1.5]]"); },
         {"broken.json: road[0].points: first edge climbs 1 m (expected the surface to start with a level edge)",
          "broken.json: road[0].points: last edge climbs 0.5 m (expected the surface to end with a level edge)"}},
        {"listed right to left",
         [](json& d) { d["road"][0]["points"] = json::parse("[[24, 1.5], [9, 1.5], [6, 0.6], [6, 0], [0, 0]]"); },
         {"broken.json: road[0].points[1]: x 9 is left of the previous point's x 24 (expected the surface listed "
          "left to right)"}},
        {"edge of 4 mm",
         [](json& d) {
             // The third point is 6 + 1/256. Binary floats hold that exactly, so the message can
             // show the length as 0.00390625 with no rounding noise, and it is below the 0.005
             // limit.
             d["road"][0]["points"] = json::parse("[[0, 0], [6, 0], [6.00390625, 0], [9, 1.5], [24, 1.5]]");
         },
         {"broken.json: road[0].points[2]: is 0.00390625 m from the previous point (expected every edge longer than "
          "0.005 m)"}},
        {"surface misses the end marker",
         [](json& d) { d["end"] = json::parse("[25, 1.5]"); },
         {"broken.json: road: no surface ends at the end marker [25, 1.5] (expected a surface whose last point is the "
          "end marker)"}},
        {"surface misses the origin",
         [](json& d) { d["road"][0]["points"][0] = json::parse("[-1, 0]"); },
         {"broken.json: road: no surface starts at the block origin (expected a surface whose first point is [0, 0])"}},
        {"floor above the road",
         [](json& d) { d["road"][0]["floor"] = 0.5; },
         {"broken.json: road[0].floor: is 0.5, not below the surface's lowest point 0 (expected a floor below every "
          "point)"}},
        {"no road",
         [](json& d) { d["road"] = json::array(); },
         {"broken.json: road: is empty (expected a list of at least one surface {\"points\": [[x, y], ...]})"}},
        {"misspelt field",
         [](json& d) { d["sizeHint"] = json::array(); },
         {"broken.json: sizeHint: is not a field of a RoadBlock (expected one of: " + allowed + ")"}},
        {"pieces on an ordinary block",
         [](json& d) { d["pieces"] = json::parse(R"([{"at": [1, 1], "size": [1, 1]}])"); },
         {"broken.json: pieces: block 4 cannot carry loose pieces (expected pieces only on blocks 16 and 17)"}},
        {"block 16 without pieces",
         [](json& d) { d["block"] = 16; },
         {"broken.json: pieces: is missing or empty (expected at least one loose piece on block 16)"}},
        {"crossed outline",
         [](json& d) { d["solids"][0]["points"] = json::parse("[[14, 3.2], [20, 5], [20, 3.2], [14, 5]]"); },
         {"broken.json: solids[0].points: edges 0 and 2 cross (expected a simple outline whose edges meet only at "
          "shared corners)"}},
        {"trigger box turned round",
         [](json& d) {
             // Both ends stay within the block, so only their order is wrong and a single line is
             // expected.
             d["speedTriggers"][0]["to"] = 1;
             d["speedTriggers"][0]["from"] = 5;
         },
         {"broken.json: speedTriggers[0].to: is 1, not right of from 5 (expected to above from)"}},
        {"motor flag missing",
         [](json& d) { d["motorTriggers"][0].erase("useMotor"); },
         {"broken.json: motorTriggers[0].useMotor: is missing (expected the motor flag given to wheels, true or "
          "false)"}},
        {"camera place without state",
         [](json& d) { d["cameraTriggers"][0]["state"] = ""; },
         {"broken.json: cameraTriggers[0].state: is not a name (expected the camera framing's name, such as "
          "\"jump\")"}},
        {"coin row of one",
         [](json& d) { d["coins"] = json::parse(R"([{"from": [1, 1], "to": [2, 1], "count": 1}])"); },
         {"broken.json: coins[0].count: is 1 (expected how many coins the row holds, ends included, from 2 to 200)"}},
        {"size hint past the block",
         [](json& d) { d["sizeHints"][1]["to"] = 30; },
         {"broken.json: sizeHints[1].to: is 30, beyond the end marker's x 24 (expected the zone to lie on the block)"}},
        {"size hint scale",
         [](json& d) { d["sizeHints"][0]["scale"] = 2; },
         {"broken.json: sizeHints[0].scale: is 2 (expected the favoured wheel scale, 0 small to 1 big)"}},
        {"size hint past the block with a scale too big",
         [](json& d) {
             // Two faults in one hint give two lines, with the scale reported before the reach
             // past x 24. This pins both the order and the fact that reading goes on after the
             // first fault.
             d["sizeHints"][1]["to"] = 30;
             d["sizeHints"][1]["scale"] = 2;
         },
         {"broken.json: sizeHints[1].scale: is 2 (expected the favoured wheel scale, 0 small to 1 big)",
          "broken.json: sizeHints[1].to: is 30, beyond the end marker's x 24 (expected the zone to lie on the block)"}},
        // What the builders would refuse, or store as infinity, the reader refuses first.
        {"coin beyond a float",
         [](json& d) { d["coins"] = json::parse("[[3, 1e300]]"); },
         {"broken.json: coins[0]: y is 1e+300, beyond what a float holds (expected a point within ±10000 m of the "
          "block "
          "origin)"}},
        {"solid far away",
         [](json& d) { d["solids"][0]["points"] = json::parse("[[1e20, 3.2], [20, 3.2], [20, 5]]"); },
         {"broken.json: solids[0].points[0]: x is 1e+20 (expected a point within ±10000 m of the block origin)"}},
        {"edge of exactly 5 mm",
         [](json& d) { d["solids"][0]["points"] = json::parse("[[0, 3.25], [0.005, 3.25], [0, 5]]"); },
         {"broken.json: solids[0].points[1]: is 0.005 m from the previous point (expected every edge longer than "
          "0.005 m)"}},
        {"solid with a neck narrower than 5 mm",
         [](json& d) {
             // An hourglass whose own edges are all 1.4 m or longer, so the edge length check
             // passes. The waist between x 14.998 and 15.002 is only about 4 mm, and it becomes an
             // edge once the outline is split into convex pieces. The message shows 0.00399971
             // because the coordinates are rounded to floats.
             d["solids"][0]["points"] = json::parse("[[14, 3], [16, 3], [15.002, 4], [16, 5], [14, 5], [14.998, 4]]");
         },
         {"broken.json: solids[0].points: cannot be built: its convex piece 0 is unusable: the edge to point 0 is "
          "0.00399971 m long; every edge must be longer than 5 mm. (expected an outline without slivers or narrow "
          "necks)"}},
        {"trigger box a hair wide",
         [](json& d) {
             // The width is 1/256 m, again exact in a float: the ends are in the right order, but
             // the box is thinner than 0.005 m.
             d["speedTriggers"][0]["from"] = 2;
             d["speedTriggers"][0]["to"] = 2.00390625;
         },
         {"broken.json: speedTriggers[0].to: is 0.00390625 m right of from (expected a box wider than 0.005 m)"}},
        {"trigger box beyond reach",
         [](json& d) { d["speedTriggers"][0]["top"] = 1e30; },
         {"broken.json: speedTriggers[0].top: is 1e+30 (expected the upper edge, y within ±10000 m of the block "
          "origin)"}},
        {"floor beyond reach",
         [](json& d) { d["road"][0]["floor"] = -1e20; },
         {"broken.json: road[0].floor: is -1e+20 (expected the y where the drawn face stops, below every point within "
          "±10000 m of the block origin)"}},
        {"coin row over the cap",
         [](json& d) { d["coins"] = json::parse(R"([[1, 1], {"from": [1, 1], "to": [20, 1], "count": 200}])"); },
         {"broken.json: coins[1].count: brings the coins to 201, over the cap of coins per block (expected at most "
          "200)"}},
        {"coin row past a whole number",
         [](json& d) { d["coins"] = json::parse(R"([{"from": [1, 1], "to": [20, 1], "count": 4294967298}])"); },
         {"broken.json: coins[0].count: is 4294967298 (expected how many coins the row holds, ends included, from 2 to "
          "200)"}},
    };
    const json good = LoadFixture("block04.json");
    Velomire::RoadMaterials materials;
    for (const BrokenBlock& c : cases) {
        // A fresh copy and a fresh problem list for each case keep one case's edit and messages
        // out of the next.
        json document = good;
        c.change(document);
        Platform::ContentProblems problems;
        // The name given here is the prefix of each reported line, which is why the expected texts
        // begin with "broken.json" although the document came from another file.
        Platform::ContentReadContext context{"broken.json", problems};
        Platform::Prefab::Builder builder = Velomire::RoadBlockReader::ReadRoadBlock(document, context, materials);
        // A refused document yields an empty builder, so a caller can test the result without
        // looking at the list.
        EXPECT_FALSE(builder) << c.name;
        EXPECT_EQ(problems.lines, c.lines) << c.name;
    }
}

// Uses the same scheme as the broken blocks above, for the rules about a single loose piece.
TEST_F(RoadBlockReaderTest, APieceNeedsExactlyOneShapeAndAPositiveDensity) {
    const std::vector<BrokenBlock> cases = {
        {"both shapes",
         [](json& d) { d["pieces"][0]["points"] = json::parse("[[0, 0], [1, 0], [0, 1]]"); },
         {"broken.json: pieces[0].size: is given together with points (expected either a box size [w, h] or an "
          "outline of points)"}},
        {"no shape",
         [](json& d) { d["pieces"][0].erase("size"); },
         {"broken.json: pieces[0].size: and points are both missing (expected either a box size [w, h] or an outline "
          "of points)"}},
        {"zero density",
         [](json& d) { d["pieces"][1]["density"] = 0; },
         {"broken.json: pieces[1].density: is 0 (expected mass per area in kg/m², above 0)"}},
    };
    // Starts from block 16 because pieces are accepted only on blocks 16 and 17; on block 4 that
    // rule would be reported instead. The cases also rely on its first piece having a size and on
    // there being a second piece.
    const json good = LoadFixture("block16.json");
    Velomire::RoadMaterials materials;
    for (const BrokenBlock& c : cases) {
        json document = good;
        c.change(document);
        Platform::ContentProblems problems;
        Platform::ContentReadContext context{"broken.json", problems};
        EXPECT_FALSE(Velomire::RoadBlockReader::ReadRoadBlock(document, context, materials)) << c.name;
        EXPECT_EQ(problems.lines, c.lines) << c.name;
    }
}

// Reads a track twice, first as a valid document that gets built, then with a block number that
// makes it invalid.
TEST_F(RoadBlockReaderTest, ATrackIsAWholeTemplateWithoutBlockNumberOrPool) {
    Velomire::RoadMaterials materials;
    // There is no block, end or size hint here, and the loose piece is accepted although no block
    // number permits it.
    json track = json::parse(R"({"type": "Track",
        "road": [{"points": [[0, 0], [40, 0]]}],
        "coins": [[5, 1]],
        "pieces": [{"at": [20, 0.5], "size": [1, 1]}]})");
    Platform::ContentProblems problems;
    Platform::ContentReadContext context{"canyon.json", problems};
    Platform::Prefab::Builder builder = Velomire::RoadBlockReader::ReadTrack(track, context, materials);
    // The first problem is printed only if there is one, since calling front on an empty list is
    // undefined.
    ASSERT_TRUE(builder) << (problems.Empty() ? "" : problems.lines.front());
    SceneObject& root = scene.Instantiate(Platform::Prefab("Canyon", builder));
    EXPECT_EQ(root.GetComponent<LevelRoadBlock>(), nullptr);
    EXPECT_EQ(All<Platform::ChainCollider2D>(root).size(), 1u);
    EXPECT_EQ(All<Platform::RigidBody2D>(root).size(), 1u);

    // The number 3 would be valid for a road block, so the refusal comes from the field itself and
    // not from its value.
    track["block"] = 3;
    // A second list keeps the messages of this read apart from those of the first, so the count
    // below covers this one alone.
    Platform::ContentProblems refused;
    Platform::ContentReadContext again{"canyon.json", refused};
    EXPECT_FALSE(Velomire::RoadBlockReader::ReadTrack(track, again, materials));
    ASSERT_EQ(refused.lines.size(), 1u);
    // The list is that of a road block without block, end and sizeHints.
    EXPECT_EQ(refused.lines[0],
              "canyon.json: block: is not a field of a Track (expected one of: type, name, road, solids, coins, "
              "speedTriggers, motorTriggers, cameraTriggers, pieces)");
}

}  // namespace
