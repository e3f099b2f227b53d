#pragma once

#include "game/camera/CameraState.h"

#include "platform/engine/DataAsset.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {
struct ContentReadContext;
}

namespace Velomire {

/// The camera's scene values, read from assets/camera.json (content kind "CameraSettings"): the
/// four framings MainCamera holds, the named framings road-block camera triggers ask for, the
/// follow rates, the frame rate, the clipping distances and the fog distances.
///
///     {
///       "type": "CameraSettings",
///       "frameRate": 60,                         -1 (as fast as the display allows) or 10 to 240
///       "clipPlanes": {"near": 0.3, "far": 400}, metres, 0 < near < far
///       "fog": {"start": 25, "end": 160},        metres from the camera, 0 <= start < end
///       "follow": {"lerpX": 10, "lerpY": 5, "lerpZ": 10},   per second, 0 to 1000
///       "stateStart": FRAMING, "stateGame": FRAMING, "stateSucceed": FRAMING, "stateLose": FRAMING,
///       "states": {"jump": FRAMING, "far": FRAMING}         named extra framings
///     }
///
/// A FRAMING is {"localPosition": [x, y, z], "localRotation": [x, y, z] (Euler degrees),
/// "fov": degrees (1 to 179), "duration": seconds (0 to 60, default 0), "ease": a curve name
/// such as "InOutSine" (default "Linear")}. Unknown fields are errors.
class CameraSettings : public Platform::DataAsset {
public:
    /// Framing before the race, applied instantly on every reset.
    CameraState stateStart;
    /// Race framing, tweened in when the countdown starts.
    CameraState stateGame;
    /// Framing once the player's wheel reaches the finish tiles.
    CameraState stateSucceed;
    /// Framing for a lost race (configured, not applied).
    CameraState stateLose;
    /// Framings a road block's camera-trigger place may name, by name ("jump", "far").
    std::map<std::string, CameraState, std::less<>> states;
    /// CameraFollow rates per second on each axis. Usually 10, 5, 10.
    float lerpX = 10.0f;
    float lerpY = 10.0f;
    float lerpZ = 10.0f;
    /// The application's target frame rate. Usually 60.
    int frameRate = 60;
    /// The camera's clipping distances, metres. The sky sits at half the far one.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Linear fog distances, metres from the camera: none before start, all of it at end.
    float fogStart = 0.0f;
    float fogEnd = 300.0f;

    /// The named extra framing, or nullptr when there is none of that name.
    const CameraState* FindState(std::string_view name) const;
    /// The names of the extra framings, comma separated, for messages: "far, jump".
    std::string StateNames() const;

    /// Reads one "CameraSettings" file; nullptr after reporting every problem to `context`.
    static std::unique_ptr<CameraSettings> Read(const nlohmann::json& document, Platform::ContentReadContext& context);
};

}  // namespace Velomire
