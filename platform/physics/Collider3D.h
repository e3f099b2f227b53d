#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

#include <array>
#include <cstddef>

namespace Platform {

class TriggerSystem3D;

/// Base of the 3D volumes that coins and the wheels use to find each other. They take no part in the
/// 2D simulation: each physics step TriggerSystem3D tests enabled trigger volumes against the other
/// enabled 3D colliders at their world placement (x, y and z, so the two depth lanes z = 0 and z = 1
/// stay apart unless a volume spans both) and calls OnTriggerEnter / OnTriggerExit.
class Collider3D : public Component {
public:
    /// A collider's shape placed in the world.
    struct Volume {
        enum class Shape { Box, Sphere };
        Shape shape = Shape::Sphere;
        /// Centre in world units.
        Vector3 center;
        /// Box: unit axes of the box in the world.
        std::array<Vector3, 3> axes{Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)};
        /// Box: half the size along each axis, world units.
        Vector3 halfExtents;
        /// Sphere: radius in world units.
        float radius = 0.0f;
    };

    struct Def {
        /// Centre in the object's local frame, world units before scale.
        Vector3 center;
        /// A trigger reports overlaps with any other 3D collider; two plain colliders ignore each other.
        bool isTrigger = false;
    };

    ~Collider3D() override;

    /// The collider reports overlaps with any other 3D collider.
    bool IsTrigger() const { return isTrigger; }
    /// Makes the collider a trigger or a plain one; overlaps that no longer count end at the next step.
    void SetTrigger(bool trigger);
    /// Centre in the object's local frame.
    Vector3 GetCenter() const { return center; }
    void SetCenter(Vector3 value);

    /// The shape at the object's current world placement (rotation and lossy scale applied).
    virtual Volume GetWorldVolume() const = 0;
    /// The two volumes share at least one point (touching counts).
    static bool Overlap(const Volume& a, const Volume& b);

protected:
    explicit Collider3D(const Def& def);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Code moved this object or an ancestor: the volume is placed again at the next step.
    void OnTransformSetByCode() override;
    /// A derived shape changed its size: the volume is rebuilt at the next step.
    void ShapeChanged() { MarkForRetest(); }

private:
    friend class TriggerSystem3D;

    /// Asks the system to place the volume again and test its pairs at the next step.
    void MarkForRetest();

    Vector3 center;
    bool isTrigger;
    TriggerSystem3D* system = nullptr;
    unsigned id = 0;
    /// Index of this collider's entry in the trigger system.
    std::size_t slot = 0;
    /// Placement, shape or trigger flag may differ from the volume the system last tested.
    bool needsRetest = true;
    /// On the system's list of colliders to look at in the next step.
    bool watched = false;
    /// The object or an ancestor carries a physics body, whose step moves it without a word.
    bool movesWithBody = false;
};

}  // namespace Platform
