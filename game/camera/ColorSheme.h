#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/DataAsset.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace Platform {
struct ContentReadContext;
}

namespace Velomire {

/// One level tint: the two road colours, the sky gradient and the fog. Read from
/// assets/schemes/*.json (content kind "ColorSheme"), every colour required, each [r, g, b],
/// [r, g, b, a] (0 to 1) or "#rrggbb":
///
///     {"type": "ColorSheme", "road01Color": "#6b8f3a", "road02Color": "#a3c95a",
///      "gradientTopColor": "#3f8fe0", "gradientBottomColor": "#cfe8f7", "fogColor": "#cfe8f7"}
class ColorSheme : public Platform::DataAsset {
public:
    /// "_Color" of the first road material (the blocks' front faces).
    Platform::Color road01Color = Platform::Color::White();
    /// "_Color" of the second road material (the blocks' top strips).
    Platform::Color road02Color = Platform::Color::White();
    /// "_ColorTop" of the sky gradient material.
    Platform::Color gradientTopColor = Platform::Color::White();
    /// "_ColorBot" of the sky gradient material, the horizon.
    Platform::Color gradientBottomColor = Platform::Color::White();
    /// The scene's fog colour; matching the horizon lets distant road melt into the sky.
    Platform::Color fogColor = Platform::Color::White();

    /// Reads one "ColorSheme" file; nullptr after reporting every problem to `context`.
    static std::unique_ptr<ColorSheme> Read(const nlohmann::json& document, Platform::ContentReadContext& context);
};

}  // namespace Velomire
