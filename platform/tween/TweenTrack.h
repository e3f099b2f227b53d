#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/tween/TweenCallback.h"

#include <variant>

namespace Platform {

/// What one tween animates: a getter/setter pair of one value type, the start value (read when
/// the tween begins moving) and the end value, and how the two are blended.
class TweenTrack {
public:
    TweenTrack() = default;

    /// A float, blended linearly.
    static TweenTrack Float(TweenGetter<float> get, TweenSetter<float> set, float end);
    /// An angle in degrees that turns the shortest way to `endDegrees` (350 to 10 passes 0).
    static TweenTrack Angle(TweenGetter<float> get, TweenSetter<float> set, float endDegrees);
    static TweenTrack Vec2(TweenGetter<Vector2> get, TweenSetter<Vector2> set, Vector2 end);
    static TweenTrack Vec3(TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 end);
    /// Euler angles in degrees; each axis turns the shortest way.
    static TweenTrack Euler(TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 endDegrees);
    /// A colour, every channel blended on its own.
    static TweenTrack Rgba(TweenGetter<Color> get, TweenSetter<Color> set, Color end);
    /// A rotation, blended by spherical interpolation (overshooting curves are held at the ends).
    static TweenTrack Rotation(TweenGetter<Quaternion> get, TweenSetter<Quaternion> set, Quaternion end);

    /// Reads the current value through the getter; it becomes the start value.
    void CaptureStart();
    /// Writes the value at eased progress `eased` (0 = start, 1 = end, may overshoot).
    void Apply(float eased);
    /// Writes exactly the start value (captured earlier).
    void ApplyStart();
    /// Writes exactly the end value as the caller gave it.
    void ApplyEnd();
    /// Drops the getter, setter and whatever they captured.
    void Reset() { tracks = std::monostate{}; }
    /// False for a default-made track or one whose getter or setter is empty.
    bool IsValid() const;

private:
    template <typename T>
    struct Blend {
        TweenGetter<T> get;
        TweenSetter<T> set;
        T start{};
        T end{};
    };
    /// Angles keep the shortest-way difference next to the start, fixed when the start is read.
    template <typename T>
    struct Turn {
        TweenGetter<T> get;
        TweenSetter<T> set;
        T start{};
        T end{};
        T delta{};
    };
    struct Slerp {
        TweenGetter<Quaternion> get;
        TweenSetter<Quaternion> set;
        Quaternion start{};
        Quaternion end{};
    };

    std::variant<std::monostate, Blend<float>, Turn<float>, Blend<Vector2>, Blend<Vector3>, Turn<Vector3>, Blend<Color>,
                 Slerp>
        tracks;
};

}  // namespace Platform
