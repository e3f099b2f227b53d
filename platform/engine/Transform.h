#pragma once

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

namespace Platform {

class SceneObject;

/// Placement of a scene object: local position, rotation and scale relative to its parent.
/// World values are derived on demand through the parent chain. Setting any value from code
/// tells the components of the object and of everything below it (physics bodies teleport).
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

    /// World position, rotation and lossy scale in one walk up the chain, each equal to what the
    /// separate getters return; cheaper than asking for them one by one (each walks the chain).
    void GetWorld(Vector3& position, Quaternion& rotation, Vector3& scale) const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return GetRotation() * local; }

    SceneObject& GetObject() const { return owner; }
    Transform* GetParent() const;

    /// Writes the world pose the physics step computed, telling nobody. The physics writes
    /// parents before children so nested bodies land where the simulation put them.
    void SetWorldPoseFromPhysics(Vector3 p, Quaternion q);

private:
    void Changed();
    void SetWorldPoseSilently(Vector3 p, Quaternion q);

    SceneObject& owner;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1.0f, 1.0f, 1.0f};
};

}  // namespace Platform
