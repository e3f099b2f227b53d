/*
 * Matches the camera-trigger places in the scene with the framings in `states`, once per PostReset
 * between creation and destruction. BindAll gathers the places into `found`, looks up each name
 * and leaves adding the trigger to Attach. `states` has to be filled before a reset for the names
 * to resolve. `refused` carries over between passes, so an unknown name is not logged again at
 * every reset.
 */
#include "game/camera/CameraTriggerBinder.h"

#include "game/camera/CameraTrigger.h"
#include "game/levels/CameraTriggerPlace.h"

#include "framework/events/Events.h"

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

namespace {

// Checks the ancestors as well, since a place under a destroyed parent goes with it even if it is
// not marked itself.
bool IsGoingAway(const Platform::SceneObject& object) {
    for (const Platform::SceneObject* o = &object; o; o = o->GetParent()) {
        if (o->IsDestroyed()) return true;
    }
    return false;
}

std::string PathOf(const Platform::SceneObject& object) {
    std::string path = object.GetName();
    for (const Platform::SceneObject* o = object.GetParent(); o; o = o->GetParent()) path = o->GetName() + "/" + path;
    return path;
}

std::string Names(const std::map<std::string, CameraState, std::less<>>& states) {
    std::string out;
    for (const auto& [name, state] : states) out += (out.empty() ? "" : ", ") + name;
    return out.empty() ? "none defined" : out;
}

}  // namespace

CameraTrigger& CameraTriggerBinder::Attach(CameraTriggerPlace& place, const CameraState& state) {
    CameraTrigger* trigger = place.GetComponent<CameraTrigger>();
    if (!trigger) trigger = &place.GetObject().AddComponent<CameraTrigger>();
    // The trigger holds its own copy of the framing, so later changes to `states` do not reach
    // triggers already bound.
    trigger->cameraState = state;
    return *trigger;
}

int CameraTriggerBinder::BindAll() {
    found.clear();
    GetScene().FindComponents<CameraTriggerPlace>(found, true);
    int bound = 0;
    for (CameraTriggerPlace* place : found) {
        // Places that already have a trigger are passed over, so a pass never overwrites their
        // framing and the result counts new triggers only.
        if (place->GetComponent<CameraTrigger>() || IsGoingAway(place->GetObject())) continue;
        auto state = states.find(place->stateName);
        if (state == states.end()) {
            // The lookup comes before this check, so a refused place is still bound on a later
            // pass if its name has become known.
            if (std::find(refused.begin(), refused.end(), place) != refused.end()) continue;
            refused.push_back(place);
            Platform::Log::Error("The camera-trigger place '" + PathOf(place->GetObject()) + "' names the framing \"" +
                                 place->stateName + "\", which camera.json does not define (expected one of: " +
                                 Names(states) + "); it gets no camera trigger.");
            continue;
        }
        Attach(*place, state->second);
        ++bound;
    }
    // Forget reported places that are gone, so a new place at a reused address is reported too.
    std::erase_if(refused, [this](const CameraTriggerPlace* place) {
        // Only addresses are compared: a refused place may have been destroyed since, so its
        // pointer must not be followed here.
        return std::find(found.begin(), found.end(), place) == found.end();
    });
    return bound;
}

void CameraTriggerBinder::OnCreate() { Events::PostReset += Callback<>::Bind<&CameraTriggerBinder::OnPostReset>(this); }

void CameraTriggerBinder::OnDestroy() {
    Events::PostReset -= Callback<>::Bind<&CameraTriggerBinder::OnPostReset>(this);
}

void CameraTriggerBinder::OnPostReset() { BindAll(); }

}  // namespace Velomire
