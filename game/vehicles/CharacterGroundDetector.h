#pragma once

#include "framework/core/Base.h"
#include "framework/events/Event.h"

#include <array>
#include <memory>
#include <vector>

namespace Platform {
class CircleCollider2D;
class Collider2D;
class PhysicsWorld2D;
}  // namespace Platform

namespace Velomire {

/// Tells whether the wheel touches the road right now and reports every landing with the time
/// spent in the air. Road is any object carrying a RoadCollider; touching anything else is flying.
/// It tracks in every phase of the game and is never reset.
class CharacterGroundDetector : public Quarnix::Core::Base {
public:
    /// A detector state; the detector holds one of each, made once.
    class CharacterGroundDetectorState {
    public:
        explicit CharacterGroundDetectorState(CharacterGroundDetector& host) : host(host) {}
        CharacterGroundDetectorState(const CharacterGroundDetectorState&) = delete;
        CharacterGroundDetectorState& operator=(const CharacterGroundDetectorState&) = delete;
        virtual ~CharacterGroundDetectorState() = default;

        virtual void OnEnter() {}
        virtual void OnExit() {}
        virtual void OnFixedUpdate() {}

    protected:
        CharacterGroundDetector& host;
    };

    /// On the road: a step without road contact takes off.
    class CharacterGroundDetectorStateTouch final : public CharacterGroundDetectorState {
    public:
        using CharacterGroundDetectorState::CharacterGroundDetectorState;
        void OnFixedUpdate() override;
    };

    /// In the air: counts the time until a step with road contact lands.
    class CharacterGroundDetectorStateFly final : public CharacterGroundDetectorState {
    public:
        using CharacterGroundDetectorState::CharacterGroundDetectorState;
        void OnEnter() override;
        void OnFixedUpdate() override;

        /// Seconds in the air so far, summed per physics step.
        float flyTime = 0.0f;
    };

    /// Reserves the contact scratch list so the touch test allocates nothing.
    CharacterGroundDetector();

    /// Raised on every landing with the time in the air, seconds (a multiple of the physics step).
    Quarnix::Event<float> onTouchedGround{"onTouchedGround"};

    /// True exactly while the detector is in its touch state.
    bool IsTouching() const;

    /// The state now; the fly state from creation on.
    const CharacterGroundDetectorState* GetCurrentState() const { return currentState; }
    /// The one touch state (made at creation; compare with GetCurrentState).
    const CharacterGroundDetectorStateTouch& GetStateTouch() const { return *stateTouch; }
    /// The one fly state.
    const CharacterGroundDetectorStateFly& GetStateFly() const { return *stateFly; }

protected:
    void OnCreate() override;
    void OnFixedUpdate() override;

private:
    void ChangeState(CharacterGroundDetectorState* state);
    /// Sets the touch flag when the wheel's collider touches road now.
    void ReadRoadContacts();
    /// The collider's object carries a RoadCollider; answered from the colliders already found
    /// to be road while the world's collider set is unchanged.
    bool IsRoad(const Platform::Collider2D& collider);

    /// Set in a physics step exactly when, at its start, the wheel's collider was in contact with
    /// at least one road object.
    bool isTouchByLinecast = false;
    Platform::CircleCollider2D* circleCollider2D = nullptr;
    CharacterGroundDetectorState* currentState = nullptr;
    std::unique_ptr<CharacterGroundDetectorStateTouch> stateTouch;
    std::unique_ptr<CharacterGroundDetectorStateFly> stateFly;
    std::vector<Platform::Collider2D*> contacts;
    Platform::PhysicsWorld2D* world = nullptr;
    /// Road colliders met lately (a wheel touches one or two road pieces at a time).
    std::array<const Platform::Collider2D*, 4> knownRoad{};
    std::size_t knownRoadCount = 0;
    long long knownRoadVersion = -1;
};

}  // namespace Velomire
