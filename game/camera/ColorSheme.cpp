/*
 * Reads one colour scheme from parsed JSON into a new ColorSheme, and hands it back only when the
 * reading added no problem to the caller's context.
 */
#include "game/camera/ColorSheme.h"

#include "platform/engine/JsonFields.h"
#include "platform/engine/Resources.h"

#include <string>

namespace Velomire {

std::unique_ptr<ColorSheme> ColorSheme::Read(const nlohmann::json& document, Platform::ContentReadContext& context) {
    const std::size_t before = context.problems.lines.size();
    auto sheme = std::make_unique<ColorSheme>();
    const Platform::JsonFields fields(document, context);
    fields.Only({"type", "road01Color", "road02Color", "gradientTopColor", "gradientBottomColor", "fogColor"},
                "a ColorSheme");
    fields.Colour("road01Color", sheme->road01Color);
    fields.Colour("road02Color", sheme->road02Color);
    fields.Colour("gradientTopColor", sheme->gradientTopColor);
    fields.Colour("gradientBottomColor", sheme->gradientBottomColor);
    fields.Colour("fogColor", sheme->fogColor);

    // Compared with the starting count because the context may already hold other problems. One
    // bad colour drops the whole scheme, so none gets out with a default white left in it.
    if (context.problems.lines.size() != before) return nullptr;
    return sheme;
}

}  // namespace Velomire
