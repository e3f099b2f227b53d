#pragma once

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

#include <cstdint>

namespace Platform {

class SceneObject;

/// Placement of a scene object: local position, rotation and scale relative to its parent.
/// World values are derived through the parent chain and kept until this object's or an
/// ancestor's placement (or its parent) changes. Setting any value from code tells the
/// components of the object and of everything below it (physics bodies teleport).
class Transform {
public:
    explicit Transform(SceneObject& owner);

    Vector3 GetLocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion GetLocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q);
    /// Local rotation as Euler angles in degrees, each in [0, 360).
    Vector3 GetLocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 GetLocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s);

    /// World position in world units (metres).
    Vector3 GetPosition() const;
    void SetPosition(Vector3 p);
    Quaternion GetRotation() const;
    void SetRotation(Quaternion q);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    /// Product of the local scales up the chain; exact without rotated non-uniform parents.
    Vector3 GetLossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    /// Rotates by Euler angles (degrees), about the own axes when local, the world axes otherwise.
    void Rotate(Vector3 degrees, bool local);

    /// World position, rotation and lossy scale at once, each equal to what the separate getters
    /// return.
    void GetWorld(Vector3& position, Quaternion& rotation, Vector3& scale) const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    Vector3 TransformDirection(Vector3 local) const { return GetRotation() * local; }

    /// A number that changes whenever the world pose is remade after a change of this object's
    /// or an ancestor's placement or parent; an unchanged stamp means a bit-for-bit equal pose.
    /// An object switched off in the hierarchy keeps no pose, so it gets a new stamp every time.
    std::uint64_t GetWorldStamp() const;

    SceneObject& GetObject() const { return owner; }
    Transform* GetParent() const;

    /// Writes the world pose the physics step computed, telling nobody. The physics writes
    /// parents before children so nested bodies land where the simulation put them.
    void SetWorldPoseFromPhysics(Vector3 p, Quaternion q);

private:
    friend class SceneObject;

    struct WorldPose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };

    /// The world pose, remade only for this object and those above it whose pose was invalidated.
    const WorldPose& World() const;
    void PlaceLocally(Vector3 p);
    void TurnLocally(Quaternion unit);
    void ScaleLocally(Vector3 s);
    /// Marks the world pose of this object and of everything below it to be remade.
    void Invalidate();
    void Changed();
    void SetWorldPoseSilently(Vector3 p, Quaternion q);

    SceneObject& owner;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1.0f, 1.0f, 1.0f};

    // The world pose is kept while valid. A change marks this object and everything below it
    // invalid; only objects active in the hierarchy keep theirs, as a switched-off copy of a
    // template is hung on its parent by the scene directly. The stamp counts the remakes.
    mutable WorldPose world;
    mutable std::uint64_t worldStamp = 0;
    mutable bool worldValid = false;

    // The last turn Rotate was asked for, as Euler degrees and as a quaternion.
    Vector3 turnDegrees;
    Quaternion turn;
    bool turnKnown = false;
};

}  // namespace Platform
