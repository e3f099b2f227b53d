/*
 * Turns the screens' JSON file into one settings object, section by section. Each section is
 * looked up first and its fields are read only if it is an object, with numbers checked against a
 * range and curve names against the known easing curves. Problems are gathered in the shared
 * context instead of stopping the read, so one pass can report several mistakes. Fields that are
 * not read keep the defaults from the struct.
 */
#include "screens/ScreenSettings.h"

#include "platform/engine/JsonFields.h"

#include <optional>
#include <string>

namespace Velomire::UI {

namespace {

using Platform::JsonFields;

// No screen animation of this game is meant to last longer than a few seconds.
constexpr float kLongest = 10.0f;

// Joins the curve names for the error text; the separator goes before each name but the first, so
// none trails at the end.
std::string EaseNames() {
    std::string names;
    for (int i = 0; i < Platform::EaseCount; ++i) {
        if (i > 0) names += ", ";
        names += Platform::EaseName(static_cast<Platform::Ease>(i));
    }
    return names;
}

// Looks the name up by trying each curve in turn, which relies on the enum running from 0 to
// EaseCount - 1 without gaps. The comparison is exact, so a name in different case is refused, and
// `out` changes only on a match.
void ReadEase(const JsonFields& f, const char* field, Platform::Ease& out) {
    std::string name;
    if (!f.String(field, name)) return;
    for (int i = 0; i < Platform::EaseCount; ++i) {
        const auto ease = static_cast<Platform::Ease>(i);
        if (name == Platform::EaseName(ease)) {
            out = ease;
            return;
        }
    }
    f.Problem(field, "is \"" + name + "\", which is no easing curve (expected one of: " + EaseNames() + ")");
}

/// The section `field` of the root object; a missing or ill-typed one is reported once, and its
/// fields are not read (they would each be reported missing too).
std::optional<JsonFields> Section(const JsonFields& root, const char* field) {
    // Has must be tested first, because `at` throws on a missing key.
    const bool usable = root.Has(field) && root.Json().at(field).is_object();
    // Called even for an unusable section, before the early return below, since this call is what
    // reports the problem.
    JsonFields section = root.Object(field);
    if (!usable) return std::nullopt;
    return section;
}

void ReadDuration(const JsonFields& f, const char* field, float& out) { f.Float(field, out, 0.0f, kLongest); }

ScreenSettings::Timing ReadTiming(const JsonFields& f) {
    ScreenSettings::Timing timing;
    ReadDuration(f, "showTime", timing.showTime);
    ReadDuration(f, "hideTime", timing.hideTime);
    return timing;
}

ScreenSettings::ResultValues ReadResult(const JsonFields& f) {
    ScreenSettings::ResultValues values;
    values.timing = ReadTiming(f);
    f.Float("distanceBetween", values.distanceBetween, 0.0f, 500.0f);
    return values;
}

}  // namespace

std::unique_ptr<Platform::DataAsset> ScreenSettings::Read(const nlohmann::json& json,
                                                          Platform::ContentReadContext& context) {
    // Starts from the struct's defaults, such as a countdown scale of 1 and Linear curves, so a
    // skipped section still holds defined values.
    auto values = std::make_unique<ScreenSettings>();
    JsonFields root(json, context);

    if (auto splash = Section(root, "splash")) {
        values->splash.timing = ReadTiming(*splash);
        splash->Float("fadeInTime", values->splash.fadeInTime, 0.0f, kLongest);
        splash->Float("fadeOutTime", values->splash.fadeOutTime, 0.0f, kLongest);
    }
    if (auto start = Section(root, "start")) values->start = ReadTiming(*start);
    if (auto countdown = Section(root, "countdown")) {
        CountdownValues& c = values->countdown;
        c.timing = ReadTiming(*countdown);
        // Unlike the durations, the scale may not be 0; 0.1 is the smallest value accepted.
        countdown->Float("scale", c.scale, 0.1f, 10.0f);
        ReadDuration(*countdown, "increaseTime", c.increaseTime);
        ReadEase(*countdown, "increaseEase", c.increaseEase);
        ReadDuration(*countdown, "decreaseTime", c.decreaseTime);
        ReadEase(*countdown, "decreaseEase", c.decreaseEase);
    }
    if (auto coins = Section(root, "coins")) {
        values->coins.timing = ReadTiming(*coins);
        coins->Float("extendSize", values->coins.extendSize, 0.0f, 1000.0f);
    }
    if (auto progress = Section(root, "progress")) {
        values->progress.timing = ReadTiming(*progress);
        // Signed, because it is measured from the bar's centre: an offset of -300 with a width of
        // 600 takes a marker from -300 to 300, passing 0 at half progress.
        progress->Float("startOffset", values->progress.startOffset, -1080.0f, 1080.0f);
        progress->Float("progressWidth", values->progress.progressWidth, 0.0f, 1080.0f);
    }
    if (auto game = Section(root, "game")) values->game = ReadTiming(*game);
    if (auto success = Section(root, "success")) values->success = ReadResult(*success);
    if (auto lose = Section(root, "lose")) values->lose = ReadResult(*lose);
    if (auto settings = Section(root, "settings")) {
        values->settings.timing = ReadTiming(*settings);
        settings->Float("visualFoldHeight", values->settings.visualFoldHeight, 0.0f, 1920.0f);
        settings->Float("visualUnfoldHeight", values->settings.visualUnfoldHeight, 0.0f, 1920.0f);
    }
    if (auto finger = Section(root, "finger")) {
        finger->Float("leftX", values->finger.leftX, -1080.0f, 1080.0f);
        finger->Float("rightX", values->finger.rightX, -1080.0f, 1080.0f);
        // The lower limit is 0.01 and not 0, so ReadDuration, which accepts 0, is not used here.
        finger->Float("time", values->finger.time, 0.01f, kLongest);
        ReadEase(*finger, "ease", values->finger.ease);
    }
    // Returned even when fields were reported; a failed read shows in `context`, not as a null
    // result.
    return values;
}

const ScreenSettings* ScreenSettings::Find(const Platform::Resources& resources) {
    const std::vector<ScreenSettings*> all = resources.LoadAllAssets<ScreenSettings>();
    // Picks the first when several are loaded; CheckScreenContent is the place where duplicates
    // are reported.
    return all.empty() ? nullptr : all.front();
}

}  // namespace Velomire::UI
