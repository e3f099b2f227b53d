/*
 * Prepares a scene for play in stages that callers run in a fixed order. Systems are added and
 * content readers registered before any file is loaded, and the checks across files run on the
 * loaded assets. Assembly comes last and copies the tuning numbers from the one SceneValues asset
 * into the fields of the managers, wheels, finish and camera it creates. It aborts where the
 * checks report, so it relies on their having passed.
 */
#include "app/SceneAssembly.h"

#include "app/SceneValues.h"

#include "screens/ScreenBuilder.h"
#include "screens/ScreenContent.h"

#include "game/camera/CameraContent.h"
#include "game/camera/CameraRigBuilder.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/ScoreManager.h"
#include "game/flow/GameManager.h"
#include "game/levels/Content.h"
#include "game/levels/GenerationManager.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsManager.h"
#include "game/race/ProgressManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/vehicles/Coin.h"
#include "game/vehicles/FinishBuilder.h"
#include "game/vehicles/InputManager.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/Touchpad.h"
#include "game/vehicles/WheelRigBuilder.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/TriggerSystem3D.h"
#include "platform/render/AnimatorSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/EventSystem.h"

namespace Velomire::App {

// Both a playing scene and the one made only for checking content get their systems here, so the
// two are set up alike.
void AddStandardSystems(Platform::Scene& scene) {
    scene.AddSystem<Platform::TweenSystem>();
    scene.AddSystem<Platform::PhysicsWorld2D>();
    scene.AddSystem<Platform::TriggerSystem3D>();
    scene.AddSystem<Platform::AnimatorSystem>();
    scene.AddSystem<Platform::RenderSettings>();
    // Simulated taps are delivered through this system; DesktopControls looks it up in the scene.
    scene.AddSystem<Platform::EventSystem>(scene);
}

void RegisterContentKinds(Platform::Resources& resources) {
    // The qualification is needed: inside this namespace the bare name means this very function,
    // which would call itself without end. The same goes for the call in CheckContent.
    Velomire::RegisterContentKinds(resources);
    Velomire::RegisterCameraContentKinds(resources);
    resources.RegisterAssetType("SceneValues", &SceneValues::Read);
    // The coin is built in code and added to the resources beside the kinds that are read from
    // files.
    resources.AddPrefab(MakeCoinPrefab());
    UI::RegisterScreenContentKinds(resources);
}

void CheckContent(Platform::Resources& resources, Platform::ContentProblems& problems) {
    Velomire::CheckContent(resources, problems);
    UI::CheckScreenContent(resources, problems);
    std::vector<SceneValues*> values = resources.LoadAllAssets<SceneValues>();
    // None and several are both refused. The return is needed because the level check below takes
    // the first element, which does not exist in an empty list.
    if (values.size() != 1) {
        problems.Add("scene.json", "(file)",
                     values.empty() ? "is missing (expected one SceneValues file with the scene's tuning)"
                                    : "exists more than once (expected exactly one SceneValues file)");
        return;
    }
    std::vector<Level*> levels = resources.LoadAllAssets<Level>();
    // Level names can be checked only now, since the scene values may be read before the level
    // files are. Each unknown name gets its own problem line, so several typing errors show up in
    // one go.
    for (const std::string& name : values.front()->generation.levels) {
        bool found = false;
        for (const Level* level : levels) found = found || level->name == name;
        if (!found) {
            problems.Add(values.front()->source, "generation.levels",
                         "names \"" + name + "\", which is no level file (expected the name of a file in levels/)");
        }
    }
}

namespace {

// Gives the wheel and the chassis the same damping, so one part of a rig is not slowed more than
// the other. A body the rig lacks is skipped.
void ApplyDamping(const WheelRigBuilder::Rig& rig, float damping) {
    if (rig.body) rig.body->SetLinearDamping(damping);
    if (rig.chassisBody) rig.chassisBody->SetLinearDamping(damping);
}

}  // namespace

void AssembleGameScene(Platform::Scene& scene) {
    Platform::Resources& resources = scene.GetResources();
    std::vector<SceneValues*> all = resources.LoadAllAssets<SceneValues>();
    // Taking the first element of an empty list is undefined, so the program has to stop here.
    if (all.empty())
        Platform::Abort(
            "the game scene was assembled with no scene values (scene.json); the content is checked first.");
    const SceneValues& values = *all.front();

    // Built switched off and switched on at the end, as a saved scene loads: every component's
    // fields are set before any creation hook runs.
    Platform::SceneObject& root = scene.CreateObject("GameScene");
    // Has to happen before the first child is created, since the children's hooks wait only while
    // this root is inactive.
    root.SetActive(false);

    scene.CreateObject("GameManager", &root).AddComponent<GameManager>();
    scene.CreateObject("LevelsManager", &root).AddComponent<LevelsManager>();
    auto& generation = scene.CreateObject("GenerationManager", &root).AddComponent<GenerationManager>();
    generation.offset = values.generation.offset;
    generation.rotation = values.generation.rotation;
    generation.scale = values.generation.scale;
    generation.finishLength = values.generation.finishLength;
    generation.finishOffset = values.generation.finishOffset;
    std::vector<Level*> levels = resources.LoadAllAssets<Level>();
    // The outer loop runs over the names, so the levels end up in the order the scene values list
    // them and not in the order they were loaded. A name listed twice is added twice: "b", "a",
    // "b" gives three entries. A name without a level would be dropped without a word, which
    // CheckContent has ruled out.
    for (const std::string& name : values.generation.levels) {
        for (Level* level : levels) {
            if (level->name == name) generation.levels.push_back(level);
        }
    }
    scene.CreateObject("ProgressManager", &root).AddComponent<ProgressManager>();
    scene.CreateObject("CoinsManager", &root).AddComponent<CoinsManager>();
    scene.CreateObject("ScoreManager", &root).AddComponent<ScoreManager>();
    scene.CreateObject("AnalyticsManager", &root).AddComponent<AnalyticsManager>();
    scene.CreateObject("VibrationManager", &root).AddComponent<VibrationManager>();
    scene.CreateObject("SoundManager", &root).AddComponent<SoundManager>();

    Platform::SceneObject& input = scene.CreateObject("Input", &root);
    auto& touchpad = scene.CreateObject("Touchpad", &input).AddComponent<Touchpad>();
    auto& inputManager = input.AddComponent<InputManager>();
    // The touchpad is a child of the input object and is created first, so the manager can be
    // given its address.
    inputManager.touchpad = &touchpad;
    inputManager.horizontalSensitivity = values.horizontalSensitivity;
    inputManager.verticalSensitivity = values.verticalSensitivity;

    // Both wheels come from the same builder; the role stored in each rig's values tells them
    // apart. They are built before the managers and the camera, which take pointers into the
    // finished rigs.
    WheelRigBuilder::Rig player = WheelRigBuilder::Build(scene, values.playerWheel.rig, &root);
    WheelRigBuilder::Rig opponent = WheelRigBuilder::Build(scene, values.opponentWheel.rig, &root);
    if (!player.root || !opponent.root)
        Platform::Abort("the wheels could not be built from checked scene values; the lines above say why.");
    // Damping is not part of the rig's values, so it is set on the finished bodies, after the test
    // that both rigs exist.
    ApplyDamping(player, values.playerWheel.linearDamping);
    ApplyDamping(opponent, values.opponentWheel.linearDamping);

    auto& playerManager = scene.CreateObject("PlayerManager", &root).AddComponent<PlayerManager>();
    playerManager.player = player.character;
    auto& opponentManager = scene.CreateObject("OpponentManager", &root).AddComponent<OpponentManager>();
    opponentManager.opponent = opponent.character;
    opponentManager.speedLerp = values.opponentSpeedLerp;
    opponentManager.settingsNearFinish = values.settingsNearFinish;
    opponentManager.settingsBehindPlayer = values.settingsBehindPlayer;
    opponentManager.settingsAfterPlayer = values.settingsAfterPlayer;

    FinishBuilder::Zone finish = FinishBuilder::Build(scene, values.finish, &root);
    if (!finish.root)
        Platform::Abort("the finish zone could not be built from checked scene values; the lines above say why.");

    // The camera is handed the transform of the player's wheel, so the player has to be built by
    // now.
    CameraRigBuilder::Rig camera = CameraRigBuilder::BuildFromContent(scene, &player.root->GetTransform(), &root);
    if (!camera.camera) Platform::Abort("the camera could not be built from checked content; the lines above say why.");

    UI::BuildScreens(scene, root);

    // Has to stay the last step: a field set after this would come too late for the creation
    // hooks, which run from here on.
    root.SetActive(true);
}

}  // namespace Velomire::App
