#pragma once

#include "framework/core/Base.h"

#include <string>

namespace Platform {
class Text;
}

namespace Velomire::UI {

/// Where the other wheel is while it is out of the picture: a plate at the left or right edge of
/// the in-game screen, at the height the wheel would be seen, pointing towards it and saying how
/// far it is along the track in whole metres ("◀ 24 m" behind, "24 m ▶" ahead). Hidden while the
/// wheel is on screen; a child of the in-game screen, so it hides with it.
class RivalMarker : public Quarnix::Core::Base {
public:
    enum class Side { Left, Right };

    /// The plate that shows and hides.
    Quarnix::Core::Base* plate = nullptr;
    /// The plate's caption.
    Platform::Text* label = nullptr;
    /// Canvas units between the plate and the screen edge. Usually 24.
    float edgeMargin = 24.0f;
    /// How far down and up the plate may follow the wheel, as fractions of the screen's height
    /// from its middle, so it stays clear of the bottom edge and of the bar and the first race's
    /// caption above. Usually -0.25 and 0.08.
    float lowest = -0.25f;
    float highest = 0.08f;
    /// A wheel whose centre is at most this far beyond the picture's side (fraction of its width)
    /// still shows part of itself there, and counts as in the picture. Usually 0.08.
    float edgeSlack = 0.08f;

    bool IsShowing() const;
    Side GetSide() const { return side; }
    /// The distance last written on the plate, metres.
    int GetMetres() const { return metres; }
    /// The plate's caption for a wheel `metres` away on `side`.
    static std::string Caption(Side side, int metres);

protected:
    void OnEnable() override;
    /// After the camera has followed the wheels in this frame's steps.
    void OnLateUpdate() override;

private:
    void Place();

    Side side = Side::Right;
    int metres = -1;
};

}  // namespace Velomire::UI
