#pragma once

#include "game/camera/CameraState.h"

#include "platform/engine/Component.h"

#include <map>
#include <string>
#include <vector>

namespace Velomire {

class CameraTrigger;
class CameraTriggerPlace;

/// Turns the road blocks' camera-trigger places into working camera triggers. After every reset
/// (the track is built by then) it looks at every CameraTriggerPlace in the scene, pooled and
/// switched-off blocks included, and gives each one that has no CameraTrigger yet a trigger with
/// the framing its place names. A place naming an unknown framing gets no trigger and one error
/// line, once.
class CameraTriggerBinder : public Platform::Component {
public:
    /// The framings places may name, by name: "jump", "far", ... (CameraSettings::states).
    std::map<std::string, CameraState, std::less<>> states;

    /// Gives `place` a CameraTrigger with `state`, or updates the one it has; returns it.
    static CameraTrigger& Attach(CameraTriggerPlace& place, const CameraState& state);
    /// Binds every place in the scene that has no trigger yet; returns how many got one.
    int BindAll();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnPostReset();

    std::vector<CameraTriggerPlace*> found;
    /// Places already reported for an unknown framing name.
    std::vector<const CameraTriggerPlace*> refused;
};

}  // namespace Velomire
