/*
 * Turns a surface colour and its distance into the colour drawn, and guards the fog range which
 * that calculation divides by.
 */
#include "platform/render/RenderSettings.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"

#include <cmath>
#include <string>

namespace Platform {

void RenderSettings::SetFogDistances(float start, float end) {
    // The negated comparisons also refuse NaN, and start < end keeps the divisor in GetFogFactor
    // above zero.
    if (!(start >= 0.0f) || !(end > start) || !std::isfinite(end)) {
        Refuse("RenderSettings::SetFogDistances", "it needs 0 <= start < end (metres), got start " +
                                                      std::to_string(start) + " and end " + std::to_string(end) + ".");
        return;
    }
    fogStart = start;
    fogEnd = end;
}

float RenderSettings::GetFogFactor(float distance) const {
    if (!fogEnabled) return 0.0f;
    // With fog from 0 to 300, a distance of 150 gives 0.5.
    return Mathf::Clamp01((distance - fogStart) / (fogEnd - fogStart));
}

Color RenderSettings::Shade(Color surface, float distance) const {
    const Color lit{surface.r * ambientColor.r, surface.g * ambientColor.g, surface.b * ambientColor.b, surface.a};
    const float fog = GetFogFactor(distance);
    Color c = Color::Lerp(lit, fogColor, fog);
    // The blend also moves alpha towards the fog colour's, so the surface's own is put back.
    c.a = surface.a;
    return c;
}

}  // namespace Platform
