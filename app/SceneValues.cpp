/*
 * Reads the scene's tuning from JSON into a SceneValues object, one section at a time. A bad field
 * adds a line to the shared problem list and reading goes on, so one pass can report many
 * mistakes. The wheel and finish sections are then handed to their builders for further checks,
 * but only if their own fields were read without a problem. The object is returned even when
 * problems were found, so callers have to look at the list before using it.
 */
#include "app/SceneValues.h"

#include "game/levels/ContentLimits.h"

#include "platform/engine/JsonFields.h"

#include <cmath>

namespace Velomire::App {

namespace {

using Platform::JsonFields;

// One reader serves the start and end states of both wheels, so all four take the same keys and
// ranges. Each range covers a single field; radius and minRadius are not compared with each other
// here.
void ReadSettings(const JsonFields& f, CharacterWheelScaler::Settings& s) {
    f.Float("motorSpeed", s.motorSpeed);
    f.Float("maxMotorTorque", s.maxMotorTorque, 0.0f, 1e6f);
    f.Float("friction", s.friction, 0.0f, 10.0f);
    f.Float("bounciness", s.bounciness, 0.0f, 1.0f);
    // The lower bound is above zero, unlike those of the two radii below, so the collider always
    // has some size.
    f.Float("colliderRadius", s.colliderRadius, 0.01f, 10.0f);
    f.Float("radius", s.radius, 0.0f, 10.0f);
    f.Float("minRadius", s.minRadius, 0.0f, 10.0f);
    f.Float("rayLength", s.rayLength, 0.0f, 10.0f);
}

void ReadWheel(const JsonFields& f, SceneValues::Wheel& wheel, WheelRigBuilder::Role role) {
    WheelRigBuilder::Values& v = wheel.rig;
    // The role is set by the caller from the section being read and is not a key in the file.
    v.role = role;
    ReadSettings(f.Object("startState"), v.startState);
    ReadSettings(f.Object("endState"), v.endState);
    f.Float("scaleLerp", v.scaleLerp);
    f.Float("speedDecreaseLerp", v.speedDecreaseLerp, 0.0f, 1000.0f);
    // The content file has to use this exact spelling of the key, here and in the chase settings.
    f.Float("speedMutliplier", v.speedMutliplier);
    // Density and chassis mass start at 0.001, so neither can be given as zero.
    f.Float("wheelDensity", v.wheelDensity, 0.001f, 1000.0f);
    f.Float("chassisMass", v.chassisMass, 0.001f, 10000.0f);
    f.Float("suspensionFrequency", v.suspensionFrequency, 0.0f, 60.0f, false);
    f.Float("suspensionDampingRatio", v.suspensionDampingRatio, 0.0f, 1.0f, false);
    f.Float("coinCatcherRadius", v.coinCatcherRadius, 0.0f, 10.0f, false);
    f.Vec3("frameOffset", v.frameOffset, false);
    f.Float("seatHeight", v.seatHeight, 0.0f, 5.0f, false);
    f.Colour("wheelColor", v.wheelColor, false);
    f.Colour("frameColor", v.frameColor, false);
    f.Colour("seatColor", v.seatColor, false);
    f.Colour("riderColor", v.riderColor, false);
    // Kept beside the rig's values and not in them, because scene assembly applies it to the
    // bodies after the rig is built.
    f.Float("linearDamping", wheel.linearDamping, 0.0f, 100.0f);
}

void ReadChase(const JsonFields& f, OpponentManager::ChaseSettings& c) {
    f.Float("distanceToChangeState", c.distanceToChangeState);
    f.Float("speedMutliplier", c.speedMutliplier);
}

}  // namespace

std::unique_ptr<Platform::DataAsset> SceneValues::Read(const nlohmann::json& json,
                                                       Platform::ContentReadContext& context) {
    auto values = std::make_unique<SceneValues>();
    JsonFields root(json, context);

    JsonFields input = root.Object("input");
    input.Float("horizontalSensitivity", values->horizontalSensitivity);
    input.Float("verticalSensitivity", values->verticalSensitivity);

    // The list may already hold lines, from the input section for one, so success is judged by
    // growth and not by emptiness: 3 lines before and 3 after means the wheel was read, 5 after
    // means it was not. Player and opponent are counted separately, so a fault in one does not
    // stop the further checks of the other.
    const std::size_t beforePlayer = context.problems.lines.size();
    ReadWheel(root.Object("playerWheel"), values->playerWheel, WheelRigBuilder::Role::Player);
    const bool playerRead = context.problems.lines.size() == beforePlayer;
    const std::size_t beforeOpponent = context.problems.lines.size();
    ReadWheel(root.Object("opponentWheel"), values->opponentWheel, WheelRigBuilder::Role::Opponent);
    const bool opponentRead = context.problems.lines.size() == beforeOpponent;

    JsonFields opponent = root.Object("opponent");
    opponent.Float("speedLerp", values->opponentSpeedLerp, 0.0f, 1000.0f);
    ReadChase(opponent.Object("settingsNearFinish"), values->settingsNearFinish);
    ReadChase(opponent.Object("settingsBehindPlayer"), values->settingsBehindPlayer);
    ReadChase(opponent.Object("settingsAfterPlayer"), values->settingsAfterPlayer);

    JsonFields generation = root.Object("generation");
    Generation& g = values->generation;
    generation.Vec3("offset", g.offset);
    generation.Vec3("rotation", g.rotation);
    generation.Vec3("scale", g.scale);
    // The cap is tested only if the read succeeded; otherwise it would judge the default. The
    // length may be negative, so its size is compared, and a value exactly at the cap passes.
    if (generation.Float("finishLength", g.finishLength) &&
        std::fabs(g.finishLength) > ContentLimits::MaxFinishLength) {
        generation.Problem("finishLength", "is " + JsonFields::FloatText(g.finishLength) +
                                               " m, over the cap on the finish length (expected " +
                                               JsonFields::FloatText(-ContentLimits::MaxFinishLength) + " to " +
                                               JsonFields::FloatText(ContentLimits::MaxFinishLength) + " m)");
    }
    generation.Vec3("finishOffset", g.finishOffset);
    // Missing, wrong type or empty, and a wrong entry each get their own message. An empty list is
    // refused because the game needs at least one level to play.
    if (const auto it = generation.Json().find("levels"); it == generation.Json().end()) {
        generation.Problem("levels", "is missing (expected the level names in play order)");
    } else if (!it->is_array() || it->empty()) {
        generation.Problem("levels", "is not a list of level names (expected [\"level01\", ...] with at least one)");
    } else {
        for (const auto& name : *it) {
            if (!name.is_string()) {
                generation.Problem("levels", "holds something that is not a level name (expected strings)");
                // Stops at the first wrong entry, so a list of ten numbers gives one problem line
                // and not ten. Names before it stay in the list, but the recorded problem keeps
                // the values from being played.
                break;
            }
            // Only the name is kept; whether a level of that name exists is tested by CheckContent
            // once all files are loaded.
            g.levels.push_back(name.get<std::string>());
        }
    }

    // Counted from here so that mistakes in the generation section do not hold back the finish's
    // own checks.
    const std::size_t beforeFinish = context.problems.lines.size();
    JsonFields finish = root.Object("finish");
    FinishBuilder::Values& fv = values->finish;
    finish.Vec3("offset", fv.offset);
    finish.Vec3("localRotation", fv.localRotation);
    finish.Vec3("tileSize", fv.tileSize);
    finish.Float("tileCenterZ", fv.tileCenterZ, false);
    finish.Colour("labelColor", fv.labelColor, false);
    finish.Float("labelFontSize", fv.labelFontSize, 1.0f, 1000.0f, false);
    finish.Vec3("prizeSize", fv.prizeSize, false);
    finish.Colour("prizeColor", fv.prizeColor, false);
    finish.Vec3("cannonPosition", fv.cannonPosition, false);
    finish.Int("winCoinsMultiplier", fv.winCoinsMultiplier, false);

    const bool finishRead = context.problems.lines.size() == beforeFinish;

    // The builders' own checks name fields within their section; a section whose reads already
    // failed is not checked again, as its refused fields still hold their defaults.
    const auto within = [&context](const char* section) {
        // Extends the prefix so that a builder's problem shows the full place in the file: with an
        // empty prefix, scaleLerp in the player's section is reported as playerWheel.scaleLerp.
        return Platform::ContentReadContext{context.file, context.problems, context.fieldPrefix + section + "."};
    };
    if (playerRead) {
        Platform::ContentReadContext player = within("playerWheel");
        WheelRigBuilder::Validate(values->playerWheel.rig, player);
    }
    if (opponentRead) {
        Platform::ContentReadContext opponentWheel = within("opponentWheel");
        WheelRigBuilder::Validate(values->opponentWheel.rig, opponentWheel);
    }
    if (finishRead) {
        Platform::ContentReadContext finishContext = within("finish");
        FinishBuilder::Validate(values->finish, finishContext);
    }
    return values;
}

}  // namespace Velomire::App
