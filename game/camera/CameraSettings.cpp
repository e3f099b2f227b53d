/*
 * Turns the camera's JSON document into a CameraSettings asset and answers lookups of its named
 * framings. Read works through the document section by section, and the helpers for framings and
 * easing curves add to the same problem list. Failures are not passed up by return value: Read
 * compares the length of that list before and after, and drops the asset if it grew. One load can
 * therefore report mistakes from several sections.
 */
#include "game/camera/CameraSettings.h"

#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

#include <optional>
#include <string>

namespace Velomire {

namespace {

using Platform::JsonFields;

// A missing field counts as success and leaves the curve already in `out`. Names are compared
// exactly with EaseName for each value below EaseCount, so there is no second table of names to
// keep in step here.
bool ReadEase(const JsonFields& fields, const char* field, Platform::Ease& out) {
    std::string name;
    if (!fields.Has(field)) return true;
    if (!fields.String(field, name)) return false;
    for (int i = 0; i < Platform::EaseCount; ++i) {
        const auto ease = static_cast<Platform::Ease>(i);
        if (name == Platform::EaseName(ease)) {
            out = ease;
            return true;
        }
    }
    fields.Problem(field, Platform::Quoted(name, '"') +
                              " is not an easing curve (expected a name such as \"Linear\", \"InOutSine\" or "
                              "\"OutCubic\")");
    return false;
}

void ReadState(const JsonFields& fields, CameraState& out) {
    fields.Only({"localPosition", "localRotation", "fov", "duration", "ease"}, "a camera framing");
    fields.Vec3("localPosition", out.localPosition);
    fields.Vec3("localRotation", out.localRotation);
    fields.Float("fov", out.fov, 1.0f, 179.0f);
    fields.Float("duration", out.duration, 0.0f, 60.0f, false);
    ReadEase(fields, "ease", out.ease);
}

/// Reads the framing `field` of `parent`; a missing or ill-typed one is a single problem.
void ReadState(const JsonFields& parent, const char* field, CameraState& out) {
    const JsonFields fields = parent.Object(field);
    // Goes on only with a real object; otherwise each required field inside it would be reported
    // as missing as well.
    if (parent.Has(field) && parent.Json()[field].is_object()) ReadState(fields, out);
}

}  // namespace

// The map's transparent comparison lets a string_view be looked up without building a string. The
// pointer refers into the map, so it lasts only as long as that entry.
const CameraState* CameraSettings::FindState(std::string_view stateName) const {
    auto it = states.find(stateName);
    return it == states.end() ? nullptr : &it->second;
}

std::string CameraSettings::StateNames() const {
    std::string out;
    // The map is sorted by name, whatever order the file used: "far" comes first without a
    // separator, then ", jump" is added.
    for (const auto& [key, value] : states) out += (out.empty() ? "" : ", ") + key;
    return out.empty() ? "none defined" : out;
}

std::unique_ptr<CameraSettings> CameraSettings::Read(const nlohmann::json& document,
                                                     Platform::ContentReadContext& context) {
    // The list may already hold lines, so only growth from here on counts against this document.
    const std::size_t before = context.problems.lines.size();
    auto settings = std::make_unique<CameraSettings>();
    const JsonFields root(document, context);
    root.Only({"type", "frameRate", "clipPlanes", "fog", "follow", "stateStart", "stateGame", "stateSucceed",
               "stateLose", "states"},
              "CameraSettings");

    // Presence is tested first because indexing a const document by a missing key is not allowed.
    // A value of 5 is reported as "is 5", the text "60" as "is not a whole number".
    if (!root.Has("frameRate")) {
        root.Problem("frameRate", "is missing (expected -1 for as fast as the display allows, or 10 to 240)");
    } else if (const std::optional<int> rate = JsonFields::ToInt(document["frameRate"]);
               !rate || (*rate != -1 && (*rate < 10 || *rate > 240))) {
        root.Problem("frameRate", (document["frameRate"].is_number() ? "is " + document["frameRate"].dump()
                                                                     : std::string("is not a whole number")) +
                                      " (expected -1 for as fast as the display allows, or 10 to 240)");
    } else {
        settings->frameRate = *rate;
    }

    const JsonFields clip = root.Object("clipPlanes");
    clip.Only({"near", "far"}, "clipPlanes");
    // The distances are compared only if both were read, so a default never takes part. The far
    // distance must be strictly greater: 0.3 and 0.3 is refused.
    if (clip.Float("near", settings->nearClipPlane, 0.01f, 100.0f) && clip.Float("far", settings->farClipPlane) &&
        !(settings->farClipPlane > settings->nearClipPlane)) {
        clip.Problem("far", "is not beyond near (expected a distance greater than near, such as 400)");
    }

    const JsonFields fog = root.Object("fog");
    fog.Only({"start", "end"}, "fog");
    if (fog.Float("start", settings->fogStart, 0.0f, 100000.0f) && fog.Float("end", settings->fogEnd) &&
        !(settings->fogEnd > settings->fogStart)) {
        fog.Problem("end", "is not beyond start (expected a distance greater than start, such as 160)");
    }

    // With a 0.02 s step, a rate of 50 or more closes the whole gap at once (50 × 0.02 = 1), while
    // 0 closes none of it.
    const JsonFields follow = root.Object("follow");
    follow.Only({"lerpX", "lerpY", "lerpZ"}, "follow");
    follow.Float("lerpX", settings->lerpX, 0.0f, 1000.0f);
    follow.Float("lerpY", settings->lerpY, 0.0f, 1000.0f);
    follow.Float("lerpZ", settings->lerpZ, 0.0f, 1000.0f);

    ReadState(root, "stateStart", settings->stateStart);
    ReadState(root, "stateGame", settings->stateGame);
    ReadState(root, "stateSucceed", settings->stateSucceed);
    ReadState(root, "stateLose", settings->stateLose);

    const JsonFields named = root.Object("states");
    // items() would also walk an array, using the indexes as names, so only an object is let
    // through.
    if (named.Json().is_object()) {
        for (const auto& [stateName, value] : named.Json().items()) {
            if (stateName.empty()) {
                named.Problem("\"\"", "is an empty framing name (expected a name such as \"jump\")");
                continue;
            }
            // Indexing creates the entry before its value is read. A bad value leaves a default
            // framing behind, which goes away with the whole asset below.
            ReadState(named, stateName.c_str(), settings->states[stateName]);
        }
    }

    // All or nothing: a partly filled asset is freed here and never reaches the game.
    if (context.problems.lines.size() != before) return nullptr;
    return settings;
}

}  // namespace Velomire
