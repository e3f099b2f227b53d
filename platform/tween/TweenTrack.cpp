/*
 * Each factory stores a getter, a setter and an end value as one alternative of a variant, and the
 * other methods visit that variant to choose how to blend. The start is only a placeholder until
 * CaptureStart reads it, so that call must come before Apply or ApplyStart, while ApplyEnd needs
 * just the end value. On an empty track these calls do nothing.
 */
#include "platform/tween/TweenTrack.h"

#include "platform/engine/Mathf.h"

#include <type_traits>
#include <utility>

namespace Platform {

namespace {

// From 350 to 10 the plain difference is -340, which wraps to 20.
float ShortestDelta(float from, float to) { return Mathf::WrapAngle(to - from); }

Vector3 ShortestDelta(Vector3 from, Vector3 to) {
    return {ShortestDelta(from.x, to.x), ShortestDelta(from.y, to.y), ShortestDelta(from.z, to.z)};
}

// Progress is not clamped: Mix(2, 6, 1.25) gives 7, which lets overshooting curves pass the end.
template <typename T>
T Mix(T a, T b, float t) {
    return a + (b - a) * t;
}

// Joins several lambdas into one visitor. Where a lambda naming a type and a generic one fit
// equally well, overload resolution prefers the named one, so the monostate and Slerp cases win
// over `auto&`.
template <typename... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

TweenTrack TweenTrack::Float(TweenGetter<float> get, TweenSetter<float> set, float end) {
    TweenTrack track;
    track.tracks = Blend<float>{std::move(get), std::move(set), 0.0f, end};
    return track;
}

TweenTrack TweenTrack::Angle(TweenGetter<float> get, TweenSetter<float> set, float endDegrees) {
    TweenTrack track;
    track.tracks = Turn<float>{std::move(get), std::move(set), 0.0f, endDegrees, 0.0f};
    return track;
}

TweenTrack TweenTrack::Vec2(TweenGetter<Vector2> get, TweenSetter<Vector2> set, Vector2 end) {
    TweenTrack track;
    track.tracks = Blend<Vector2>{std::move(get), std::move(set), {}, end};
    return track;
}

TweenTrack TweenTrack::Vec3(TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 end) {
    TweenTrack track;
    track.tracks = Blend<Vector3>{std::move(get), std::move(set), {}, end};
    return track;
}

TweenTrack TweenTrack::Euler(TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 endDegrees) {
    TweenTrack track;
    track.tracks = Turn<Vector3>{std::move(get), std::move(set), {}, endDegrees, {}};
    return track;
}

TweenTrack TweenTrack::Rgba(TweenGetter<Color> get, TweenSetter<Color> set, Color end) {
    TweenTrack track;
    track.tracks = Blend<Color>{std::move(get), std::move(set), {}, end};
    return track;
}

TweenTrack TweenTrack::Rotation(TweenGetter<Quaternion> get, TweenSetter<Quaternion> set, Quaternion end) {
    TweenTrack track;
    track.tracks = Slerp{std::move(get), std::move(set), {}, end};
    return track;
}

void TweenTrack::CaptureStart() {
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [](auto& t) {
                       t.start = t.get();
                       // Only Turn has a delta, so this test separates angles from plain blends at
                       // compile time.
                       if constexpr (requires { t.delta; }) t.delta = ShortestDelta(t.start, t.end);
                   },
               },
               tracks);
}

void TweenTrack::Apply(float eased) {
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [eased](Slerp& t) { t.set(Quaternion::Slerp(t.start, t.end, eased)); },
                   [eased](auto& t) {
                       if constexpr (requires { t.delta; }) {
                           // The sum is not wrapped: from 350 with delta 20, progress 0.5 writes
                           // 360 and progress 1 writes 370, the same direction as 10.
                           t.set(t.start + t.delta * eased);
                       } else {
                           t.set(Mix(t.start, t.end, eased));
                       }
                   },
               },
               tracks);
}

void TweenTrack::ApplyStart() {
    std::visit(Overloaded{[](std::monostate) {}, [](auto& t) { t.set(t.start); }}, tracks);
}

// Apply(1) can miss the end by rounding, or by full turns for an angle, so the stored end is
// written directly.
void TweenTrack::ApplyEnd() {
    std::visit(Overloaded{[](std::monostate) {}, [](auto& t) { t.set(t.end); }}, tracks);
}

bool TweenTrack::IsValid() const {
    return std::visit(Overloaded{[](std::monostate) { return false; },
                                 [](const auto& t) { return static_cast<bool>(t.get) && static_cast<bool>(t.set); }},
                      tracks);
}

}  // namespace Platform
