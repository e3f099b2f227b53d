#pragma once

#include "platform/engine/Vector3.h"

namespace Platform {

struct Matrix4x4;

/// An axis-aligned box given by its centre and its half-size (extents), in metres.
struct Bounds {
    /// Middle of the box.
    Vector3 center;
    /// Half the box's size along each axis; never negative.
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center_, Vector3 extents_) : center(center_), extents(extents_) {}
    /// The smallest box holding both corners.
    static Bounds FromMinMax(Vector3 min, Vector3 max);

    constexpr Vector3 GetMin() const { return center - extents; }
    constexpr Vector3 GetMax() const { return center + extents; }
    /// Full size along each axis: twice the extents.
    constexpr Vector3 GetSize() const { return extents * 2.0f; }
    /// Grows the box just enough to hold `point`.
    void Encapsulate(Vector3 point);
    /// True when `point` lies inside or on the box.
    bool Contains(Vector3 point) const;
    /// The axis-aligned box around this box's eight corners after an affine `transform`.
    Bounds Transformed(const Matrix4x4& transform) const;

    constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace Platform
