/*
 * Decides after each frame's movement whether the opponent is out of the camera's picture, and if
 * so shows a captioned plate at the left or right edge. Place does all of this for both OnEnable
 * and OnLateUpdate. It remembers side and metres, so the caption is rebuilt only when one of them
 * changes or the plate reappears.
 */
#include "screens/RivalMarker.h"

#include "game/camera/MainCamera.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace Velomire::UI {

bool RivalMarker::IsShowing() const { return plate && plate->GetObject().IsActiveInHierarchy(); }

std::string RivalMarker::Caption(Side where, int distance) {
    const std::string number = std::to_string(distance) + " m";
    return where == Side::Left ? "\u25C0 " + number : number + " \u25B6";
}

void RivalMarker::OnEnable() { Place(); }

void RivalMarker::OnLateUpdate() { Place(); }

void RivalMarker::Place() {
    if (!plate || !label) return;
    Character* player = PlayerManager::GetPlayer();
    Character* opponent = OpponentManager::GetOpponent();
    const Platform::Camera* camera = MainCamera::Camera();
    if (!player || !opponent || !camera) {
        plate->GetObject().SetActive(false);
        return;
    }
    const Platform::Vector3 at = opponent->GetPosition();
    const Platform::Vector3 v = camera->WorldToViewportPoint(at);
    // Closer than the near plane, or behind the camera, the wheel cannot be drawn, whatever x and
    // y say.
    const bool inFront = v.z >= camera->GetNearClipPlane();
    const bool seen = inFront && v.x >= -edgeSlack && v.x <= 1.0f + edgeSlack && v.y >= 0.0f && v.y <= 1.0f;
    if (seen) {
        plate->GetObject().SetActive(false);
        return;
    }
    const float gap = at.x - player->GetPositionX();
    // Behind the camera the picture's sides swap; the track decides then.
    const Side where = inFront ? (v.x < 0.5f ? Side::Left : Side::Right) : (gap < 0.0f ? Side::Left : Side::Right);
    const int distance = static_cast<int>(std::lround(std::fabs(gap)));
    // A hidden plate is rewritten too, which replaces the text it was built with.
    if (distance != metres || where != side || !plate->GetObject().IsActiveSelf())
        label->SetText(Caption(where, distance));
    side = where;
    metres = distance;

    auto* screen = GetObject().GetComponent<Platform::RectTransform>();
    auto* rect = plate->GetObject().GetComponent<Platform::RectTransform>();
    if (screen && rect) {
        const Platform::RectTransform::Rect area = screen->GetCanvasRect();
        const float halfWidth = rect->GetSizeDelta().x * 0.5f;
        // On a canvas 1080 wide, a 250 wide plate with margin 24 sits 540 - 24 - 125 = 391 from
        // the middle.
        const float x = area.size.x * 0.5f - edgeMargin - halfWidth;
        // With the default limits, v.y 0.9 asks for 0.4 and is held at 0.08.
        const float height = inFront ? std::clamp(v.y - 0.5f, lowest, highest) : 0.0f;
        rect->SetAnchoredPosition({side == Side::Left ? -x : x, height * area.size.y});
    }
    plate->GetObject().SetActive(true);
}

}  // namespace Velomire::UI
