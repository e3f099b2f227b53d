/*
 * Checks the camera's settings and the colour schemes at three levels: the readers that turn JSON
 * into objects and report problems, the check that ties the names used by camera triggers to the
 * framings defined, and the shipped files themselves. The reader tests start from a valid document
 * and change one thing at a time. The shipped-content tests load the real files through a scene's
 * resources and then measure what each framing shows and how far apart the colours look.
 */
#include "game/camera/CameraContent.h"
#include "game/camera/CameraSettings.h"
#include "game/camera/ColorSheme.h"
#include "game/levels/CameraTriggerPlace.h"

#include "platform/engine/Mathf.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

#include "support/AssetsFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;
using Platform::Color;
using Platform::Vector3;
using TestSupport::AssetsFolder;
using Velomire::CameraSettings;
using Velomire::CameraState;
using Velomire::ColorSheme;

// Holds only the three required fields. Duration and ease are left out because a framing may do
// without them.
constexpr const char* kFraming = R"({"localPosition": [5, 3, -30], "localRotation": [5, 0, 0], "fov": 55})";

/// A valid settings document with `edit` applied (a JSON merge patch).
json Settings(const json& edit = json::object()) {
    json doc = {{"type", "CameraSettings"},
                {"frameRate", 60},
                {"clipPlanes", {{"near", 0.3}, {"far", 400}}},
                {"fog", {{"start", 20}, {"end", 180}}},
                {"follow", {{"lerpX", 10}, {"lerpY", 4}, {"lerpZ", 10}}},
                {"stateStart", json::parse(kFraming)},
                {"stateGame", json::parse(R"({"localPosition": [5, 3, -30], "localRotation": [5, 0, 0], "fov": 55,
                                              "duration": 2.5, "ease": "InOutSine"})")},
                {"stateSucceed", json::parse(kFraming)},
                {"stateLose", json::parse(kFraming)},
                {"states", {{"jump", json::parse(kFraming)}}}};
    // A merge patch goes into nested objects key by key, replaces arrays whole and removes a key
    // whose value is null. So {"fog": {"end": 10}} keeps the start at 20, and a null
    // "stateSucceed" takes that framing out.
    doc.merge_patch(edit);
    return doc;
}

TEST(CameraSettingsReader, ReadsEveryValue) {
    Platform::ContentProblems problems;
    Platform::ContentReadContext context{"camera.json", problems};
    auto settings = CameraSettings::Read(Settings(), context);
    // The text after << is evaluated only when the assertion fails, so front() is not called on
    // the empty list of a successful read.
    ASSERT_NE(settings, nullptr) << problems.lines.front();
    EXPECT_EQ(settings->frameRate, 60);
    EXPECT_EQ(settings->nearClipPlane, 0.3f);
    EXPECT_EQ(settings->farClipPlane, 400.0f);
    EXPECT_EQ(settings->fogStart, 20.0f);
    EXPECT_EQ(settings->fogEnd, 180.0f);
    EXPECT_EQ(settings->lerpY, 4.0f);
    EXPECT_EQ(settings->stateGame.localPosition, Vector3(5, 3, -30));
    EXPECT_EQ(settings->stateGame.localRotation, Vector3(5, 0, 0));
    EXPECT_EQ(settings->stateGame.fov, 55.0f);
    EXPECT_EQ(settings->stateGame.duration, 2.5f);
    EXPECT_EQ(settings->stateGame.ease, Platform::Ease::InOutSine);
    EXPECT_EQ(settings->stateStart.duration, 0.0f) << "an instant framing needs no duration";
    EXPECT_EQ(settings->stateStart.ease, Platform::Ease::Linear);
    ASSERT_NE(settings->FindState("jump"), nullptr);
    EXPECT_EQ(settings->FindState("jump")->fov, 55.0f);
    // Names are matched with their case, and an unknown name gives null instead of an error.
    EXPECT_EQ(settings->FindState("Jump"), nullptr);
}

TEST(CameraSettingsReader, ReportsEachProblemOnceWithWhereAndWhatWasExpected) {
    struct Case {
        json edit;
        std::vector<std::string> lines;
    };
    // An edit can lead to several lines, and their order counts: for "far" the unknown field comes
    // first, then the required ones that are absent. The limits between two fields are tested by
    // moving one of them, such as far to 0.2 while near stays at 0.3.
    const std::vector<Case> cases = {
        {{{"stateGame", {{"ease", "Smooth"}}}},
         {"camera.json: stateGame.ease: \"Smooth\" is not an easing curve (expected a name such as \"Linear\", "
          "\"InOutSine\" or \"OutCubic\")"}},
        {{{"stateLose", {{"fov", 0}}}}, {"camera.json: stateLose.fov: is 0.0 (expected 1.0 to 179.0)"}},
        {{{"stateStart", {{"localPosition", {1, 2}}}}},
         {"camera.json: stateStart.localPosition: is not three numbers (expected [x, y, z])"}},
        {{{"states", {{"far", {{"fov", 50}, {"zoom", 2}}}}}},
         {"camera.json: states.far.zoom: is not a field of a camera framing (expected one of: localPosition, "
          "localRotation, fov, duration, ease)",
          "camera.json: states.far.localPosition: is missing", "camera.json: states.far.localRotation: is missing"}},
        {{{"stateSucceed", nullptr}}, {"camera.json: stateSucceed: is missing"}},
        {{{"clipPlanes", {{"far", 0.2}}}},
         {"camera.json: clipPlanes.far: is not beyond near (expected a distance greater than near, such as 400)"}},
        {{{"fog", {{"end", 10}}}},
         {"camera.json: fog.end: is not beyond start (expected a distance greater than start, such as 160)"}},
        {{{"follow", {{"lerpY", -1}}}}, {"camera.json: follow.lerpY: is -1.0 (expected 0.0 to 1000.0)"}},
        {{{"frameRate", 5}},
         {"camera.json: frameRate: is 5 (expected -1 for as fast as the display allows, or 10 to 240)"}},
        // 2^32 + 60, which a 32-bit read would take for 60.
        {{{"frameRate", 4294967356ULL}},
         {"camera.json: frameRate: is 4294967356 (expected -1 for as fast as the display allows, or 10 to 240)"}},
        {{{"shake", true}},
         {"camera.json: shake: is not a field of CameraSettings (expected one of: type, frameRate, clipPlanes, fog, "
          "follow, stateStart, stateGame, stateSucceed, stateLose, states)"}},
    };
    for (const Case& c : cases) {
        Platform::ContentProblems problems;
        Platform::ContentReadContext context{"camera.json", problems};
        // A single problem is enough to refuse the whole document, so no half-filled settings are
        // ever handed out in these cases.
        EXPECT_EQ(CameraSettings::Read(Settings(c.edit), context), nullptr) << c.edit.dump();
        // The whole list is compared, so a problem reported twice or a stray extra line fails as
        // well.
        EXPECT_EQ(problems.lines, c.lines) << c.edit.dump();
    }
}

TEST(ColorShemeReader, ReadsTheFiveColoursAndRefusesAnythingElse) {
    Platform::ContentProblems problems;
    Platform::ContentReadContext context{"schemes/scheme01.json", problems};
    auto sheme = ColorSheme::Read(json::parse(R"({"type": "ColorSheme", "road01Color": "#ff0000",
        "road02Color": [0, 1, 0], "gradientTopColor": [0, 0, 1, 0.5], "gradientBottomColor": "#00000080",
        "fogColor": "#ffffff"})"),
                                  context);
    ASSERT_NE(sheme, nullptr) << problems.lines.front();
    EXPECT_EQ(sheme->road01Color, Color(1, 0, 0, 1));
    EXPECT_EQ(sheme->road02Color, Color(0, 1, 0, 1));
    EXPECT_EQ(sheme->gradientTopColor, Color(0, 0, 1, 0.5f));
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502. Forms without alpha, such
    // as "#ff0000" and [0, 1, 0], must come out opaque.
    EXPECT_NEAR(sheme->gradientBottomColor.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(sheme->fogColor, Color::White());

    // Four things are wrong here: a colour word, an unknown field, a channel of 2 and no fogColor.
    // The two good colours must add no line.
    auto broken = ColorSheme::Read(json::parse(R"({"type": "ColorSheme", "road01Color": "red", "roadColor": "#fff",
        "road02Color": [0, 1, 0], "gradientTopColor": [0, 0, 1], "gradientBottomColor": [0, 0, 2]})"),
                                   context);
    EXPECT_EQ(broken, nullptr);
    const std::vector<std::string> expected = {
        "schemes/scheme01.json: roadColor: is not a field of a ColorSheme (expected one of: type, road01Color, "
        "road02Color, gradientTopColor, gradientBottomColor, fogColor)",
        "schemes/scheme01.json: road01Color: is not a colour (expected [r, g, b] or [r, g, b, a] with values 0 to 1, "
        "or \"#rrggbb\")",
        "schemes/scheme01.json: gradientBottomColor: is not a colour (expected [r, g, b] or [r, g, b, a] with values "
        "0 to 1, or \"#rrggbb\")",
        "schemes/scheme01.json: fogColor: is missing"};
    // The context is shared with the first read, so this also shows that the good document left
    // nothing in the list.
    EXPECT_EQ(problems.lines, expected);
}

TEST(CameraContent, CheckFindsFramingNamesNoSettingsDefine) {
    Platform::Scene scene;
    Platform::Resources& resources = scene.GetResources();
    Platform::ContentProblems none;
    // With no assets loaded at all, the check must report both absent kinds in one pass and not
    // stop at the first.
    Velomire::CheckCameraContent(scene, none);
    EXPECT_EQ(none.lines, (std::vector<std::string>{
                              "camera.json: (file): is missing (expected one CameraSettings file with the camera's "
                              "framings)",
                              "schemes: (content): holds no ColorSheme file (expected at least one colour scheme)"}));

    auto settings = std::make_unique<CameraSettings>();
    // Set by hand because nothing is loaded from a file here; the expected message names this
    // source.
    settings->source = "camera.json";
    settings->states = {{"far", CameraState{}}, {"jump", CameraState{}}};
    // Ownership passes to the resources, so settings is empty from here on.
    resources.AddAsset(std::move(settings));
    resources.AddAsset(std::make_unique<ColorSheme>());
    // The two triggers differ only in the name they ask for. "jump" is defined and stays silent;
    // "drop" is not, and is reported by prefab name and trigger position, counted from 0.
    resources.AddPrefab(std::make_shared<Platform::Prefab>("RoadBlock9", [](Platform::SceneObject& root) {
        Platform::Scene& s = root.GetScene();
        s.CreateObject("CameraTrigger 0", &root).AddComponent<Velomire::CameraTriggerPlace>().stateName = "jump";
        s.CreateObject("CameraTrigger 1", &root).AddComponent<Velomire::CameraTriggerPlace>().stateName = "drop";
    }));
    Platform::ContentProblems problems;
    Velomire::CheckCameraContent(scene, problems);
    EXPECT_EQ(problems.lines, (std::vector<std::string>{"RoadBlock9: cameraTriggers[1].state: \"drop\" is no framing "
                                                        "of camera.json (expected one of: far, jump)"}));
}

/// The shipped camera.json and schemes, read through the asset loader.
class ShippedCameraContent : public ::testing::Test {
protected:
    ShippedCameraContent() {
        // The process id in the folder name keeps test programs running at the same time out of
        // each other's files.
        const std::filesystem::path folder =
            std::filesystem::path(testing::TempDir()) / ("velomire-camera-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same id may have left, so that only the files copied
        // below are loaded.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(AssetsFolder() / "camera.json", folder / "camera.json");
        std::filesystem::copy(AssetsFolder() / "schemes", folder / "schemes");
        // The kinds have to be registered before LoadFolder, which needs them to turn the files
        // into settings and schemes.
        Velomire::RegisterCameraContentKinds(scene.GetResources());
        scene.GetResources().LoadFolder(folder, problems);
        // The files can go at once: everything the tests use has been read into the scene's
        // resources.
        std::filesystem::remove_all(folder);
        Velomire::CheckCameraContent(scene, problems);
        auto all = scene.GetResources().LoadAllAssets<CameraSettings>();
        // Stays null when nothing could be loaded, which is why tests that use it assert it first.
        if (!all.empty()) settings = all.front();
        shemes = scene.GetResources().LoadAllAssets<ColorSheme>();
    }

    /// Where a world point appears through `state` when the follow object sits on the wheel at
    /// the origin: viewport x, y (0..1 across the portrait view) and depth.
    Vector3 Seen(const CameraState& state, Vector3 world) {
        // The object has no parent, so its local position and rotation are also its place in the
        // world. A fresh one is built for each call and destroyed before returning, so no camera
        // is left in the scene.
        Platform::SceneObject& object = scene.CreateObject("Camera");
        object.GetTransform().SetLocalPosition(state.localPosition);
        object.GetTransform().SetLocalEulerAngles(state.localRotation);
        Platform::Camera& camera = object.AddComponent<Platform::Camera>();
        camera.SetFieldOfView(state.fov);
        // Reads the loaded settings, so the caller must have made sure that they are not null.
        camera.SetClipPlanes(settings->nearClipPlane, settings->farClipPlane);
        camera.SetAspect(9.0f / 16.0f);
        const Vector3 seen = camera.WorldToViewportPoint(world);
        scene.DestroyImmediate(object);
        return seen;
    }

    bool InView(const CameraState& state, Vector3 world, float margin = 0.02f) {
        const Vector3 v = Seen(state, world);
        // The depth test is needed because a point behind the camera can still project to
        // coordinates between 0 and 1. The default margin asks for 2 % of clear space, so x and y
        // must lie between 0.02 and 0.98.
        return v.z > 0 && v.x > margin && v.x < 1 - margin && v.y > margin && v.y < 1 - margin;
    }

    /// Metres of the track (z = 0) the view spans across.
    float SpanAcross(const CameraState& state) { return 1.0f / (Seen(state, {1, 0, 0}).x - Seen(state, {0, 0, 0}).x); }

    Platform::Scene scene;
    Platform::ContentProblems problems;
    // This pointer and those below refer to assets held by the scene's resources and are valid
    // only as long as the scene.
    CameraSettings* settings = nullptr;
    std::vector<ColorSheme*> shemes;
};

TEST_F(ShippedCameraContent, LoadsAndChecksClean) {
    // Loading and the later check write to the same list, so an empty one covers both.
    EXPECT_TRUE(problems.Empty()) << problems.lines.front();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(shemes.size(), 5u);
    EXPECT_EQ(settings->frameRate, 60);
    for (const char* name : {"jump", "far", "race"}) EXPECT_NE(settings->FindState(name), nullptr) << name;
}

// The biggest wheel is 1.25 m across the radius, the road's top 1.25 m below its centre and the
// opponent races one metre further back.
TEST_F(ShippedCameraContent, FramingsShowTheWheelAndTheRoadAhead) {
    ASSERT_NE(settings, nullptr);
    const float r = 1.25f;
    const CameraState& start = settings->stateStart;
    // Two opposite corners of the square around a wheel, once at the player's depth 0 and once one
    // metre further back for the opponent.
    for (Vector3 p : {Vector3{-r, -r, 0}, Vector3{r, r, 0}, Vector3{-r, -r, 1}, Vector3{r, r, 1}}) {
        EXPECT_TRUE(InView(start, p)) << "start framing shows both wheels whole: " << p.x << ", " << p.y;
    }
    // Half a metre below the road's top, at y = -1.75.
    EXPECT_TRUE(InView(start, {0, -r - 0.5f, 0})) << "and the start line on the road";

    const CameraState& game = settings->stateGame;
    // Viewport x runs from 0 at the left edge to 1 at the right, so the two bounds below hold the
    // wheel's centre between a tenth and a third of the width.
    const float wheelX = Seen(game, {0, 0, 0}).x;
    EXPECT_GT(wheelX, 0.1f);
    EXPECT_LT(wheelX, 1.0f / 3.0f) << "the race framing keeps the wheel in the left third";
    EXPECT_TRUE(InView(game, {13, -r, 0})) << "and shows at least 13 m of road ahead";
    EXPECT_TRUE(InView(game, {0, -r, -0.8f})) << "with the road's front edge under the wheel";
    EXPECT_GT(game.duration, 1.0f) << "eased in over most of the countdown";

    // The flight framings keep the wheel as big as the race does (the race framing test holds
    // them to that) and turn to what lies ahead instead of pulling back.
    for (const char* name : {"jump", "far", "near"}) {
        const CameraState& other = *settings->FindState(name);
        EXPECT_LT(Seen(other, {0, 0, 0}).x, 1.0f / 3.0f) << name << " keeps the wheel on the left";
        EXPECT_TRUE(InView(other, {13, -r, 0})) << name << " shows at least 13 m of road ahead";
    }
    EXPECT_TRUE(InView(*settings->FindState("far"), {24, -r, 0})) << "far shows 24 m of road ahead";
    EXPECT_TRUE(InView(*settings->FindState("jump"), {15, 8, 0})) << "jump shows the flight ahead";
}

// Perceptual distance (CIE 1976 ΔE) between two colours; about 2 is just noticeable, 20 and more
// reads as clearly different.
float DeltaE(Color a, Color b) {
    // Converts sRGB to linear light, then to XYZ relative to the white point, then to Lab. White
    // comes out at about (100, 0, 0) and black at (0, 0, 0), so those two are about 100 apart.
    // Alpha plays no part.
    auto lab = [](Color c) {
        auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        const float r = lin(c.r), g = lin(c.g), bl = lin(c.b);
        const float x = (0.4124f * r + 0.3576f * g + 0.1805f * bl) / 0.95047f;
        const float y = 0.2126f * r + 0.7152f * g + 0.0722f * bl;
        const float z = (0.0193f * r + 0.1192f * g + 0.9505f * bl) / 1.08883f;
        // Near zero the cube root is too steep, so the standard switches to a straight line there;
        // at 0 it gives 16/116, which makes the lightness exactly cancel to 0.
        auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
        return Vector3{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    return (lab(a) - lab(b)).Length();
}

// The road's edge crosses the sky between a quarter and two thirds up the view, so both road
// colours must stand out from every sky colour in that band, and from each other; the fog is the
// horizon colour, so distant road fades into the sky.
TEST_F(ShippedCameraContent, SchemesKeepTheRoadReadableAgainstTheirSky) {
    ASSERT_EQ(shemes.size(), 5u);
    for (const ColorSheme* s : shemes) {
        // Takes nine samples from 0.25 to 0.65. The bound is a little above the last one so that
        // rounding in the repeated addition cannot drop it.
        for (float t = 0.25f; t <= 0.66f; t += 0.05f) {
            // t is the height up the view, with the bottom colour at 0 and the top colour at 1.
            const Color sky = Color::Lerp(s->gradientBottomColor, s->gradientTopColor, t);
            EXPECT_GT(DeltaE(s->road01Color, sky), 20.0f) << s->name << " road01 at " << t;
            EXPECT_GT(DeltaE(s->road02Color, sky), 20.0f) << s->name << " road02 at " << t;
        }
        EXPECT_GT(DeltaE(s->road01Color, s->road02Color), 20.0f) << s->name << ": fronts and tops differ";
        // A limit of 2 is about the least difference an eye can notice, so the two colours may
        // differ slightly in value but not visibly.
        EXPECT_LT(DeltaE(s->fogColor, s->gradientBottomColor), 2.0f) << s->name << ": fog is the horizon";
    }
    for (std::size_t i = 0; i < shemes.size(); ++i) {
        // Wraps round, so the last scheme is also compared with the first. Only neighbours in load
        // order are held apart; schemes 0 and 2 may look alike.
        const ColorSheme& next = *shemes[(i + 1) % shemes.size()];
        EXPECT_GT(DeltaE(shemes[i]->gradientBottomColor, next.gradientBottomColor), 20.0f)
            << shemes[i]->name << " and " << next.name << " must look like different places";
    }
}

}  // namespace
