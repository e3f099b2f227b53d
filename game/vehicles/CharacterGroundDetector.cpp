#include "game/vehicles/CharacterGroundDetector.h"

#include "game/levels/RoadCollider.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld2D.h"

#include <algorithm>

namespace Velomire {

CharacterGroundDetector::CharacterGroundDetector() { contacts.reserve(16); }

void CharacterGroundDetector::OnCreate() {
    circleCollider2D = GetComponent<Platform::CircleCollider2D>();
    world = GetScene().FindSystem<Platform::PhysicsWorld2D>();
    if (!circleCollider2D) {
        Platform::Refuse("CharacterGroundDetector on '" + GetObject().GetName() + "'",
                         "it needs a CircleCollider2D on its own object; without one the wheel never lands.");
    }
    stateTouch = std::make_unique<CharacterGroundDetectorStateTouch>(*this);
    stateFly = std::make_unique<CharacterGroundDetectorStateFly>(*this);
    ChangeState(stateFly.get());
}

bool CharacterGroundDetector::IsTouching() const { return currentState != nullptr && currentState == stateTouch.get(); }

void CharacterGroundDetector::ChangeState(CharacterGroundDetectorState* state) {
    if (state == currentState) return;
    if (currentState) currentState->OnExit();
    currentState = state;
    if (currentState) currentState->OnEnter();
}

void CharacterGroundDetector::OnFixedUpdate() {
    isTouchByLinecast = false;
    ReadRoadContacts();
    if (currentState) currentState->OnFixedUpdate();
}

// Instead of switching the collider off and on to hear an end notification for every contact it
// has, the touch test reads the collider's contact list. Before Box2D steps, that list holds
// exactly the contacts touching at the end of the previous step, which is what the end
// notifications would have reported, so the flag keeps its meaning; the wheel's mass, joint and
// contacts are left undisturbed.
void CharacterGroundDetector::ReadRoadContacts() {
    if (!circleCollider2D) return;
    contacts.clear();
    circleCollider2D->GetContacts(contacts);
    for (Platform::Collider2D* other : contacts) {
        if (other && IsRoad(*other)) {
            isTouchByLinecast = true;
            break;
        }
    }
}

bool CharacterGroundDetector::IsRoad(const Platform::Collider2D& collider) {
    // A RoadCollider stays with its object until the object goes, and with it the collider, which
    // changes the world's collider set; so a collider once found to be road stays road until then.
    // Only finds are remembered: a RoadCollider may still be added to an object later.
    if (world && world->GetColliderSetVersion() != knownRoadVersion) {
        knownRoadVersion = world->GetColliderSetVersion();
        knownRoadCount = 0;
    }
    for (std::size_t i = 0; i < knownRoadCount; ++i) {
        if (knownRoad[i] == &collider) return true;
    }
    if (!collider.GetObject().GetComponent<RoadCollider>()) return false;
    if (world) {
        // Full: the oldest find makes room.
        if (knownRoadCount == knownRoad.size()) {
            std::move(knownRoad.begin() + 1, knownRoad.end(), knownRoad.begin());
            --knownRoadCount;
        }
        knownRoad[knownRoadCount++] = &collider;
    }
    return true;
}

void CharacterGroundDetector::CharacterGroundDetectorStateTouch::OnFixedUpdate() {
    if (!host.isTouchByLinecast) host.ChangeState(host.stateFly.get());
}

void CharacterGroundDetector::CharacterGroundDetectorStateFly::OnEnter() { flyTime = 0.0f; }

void CharacterGroundDetector::CharacterGroundDetectorStateFly::OnFixedUpdate() {
    flyTime += host.GetScene().GetTime().fixedDeltaTime;
    if (host.isTouchByLinecast) {
        host.onTouchedGround.Call(flyTime);
        host.ChangeState(host.stateTouch.get());
    }
}

}  // namespace Velomire
