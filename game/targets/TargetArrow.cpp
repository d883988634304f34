/*
 * Each late tick picks a beacon, projects its position to screen pixels through the main camera
 * and, when that point is out of view, puts the arrow on the edge of the free area and turns it.
 * Place does the geometry without touching a component, ChooseTarget and DashboardRect supply its
 * inputs, and Hide is the exit when there is nothing to point at. Margins set in canvas units are
 * multiplied by the canvas scale on the way in, and the arrow's position is divided by it on the
 * way out.
 */
#include "game/targets/TargetArrow.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/player/PlayerPathFollower.h"
#include "game/targets/TargetBeacon.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {
/// Cameras over the bottom of the screen no taller than this are the dashboard's.
constexpr float DASHBOARD_MAX_FRACTION = 0.5f;
} // namespace

bool TargetArrow::Place(const glm::vec3& p, const Frame& frame, glm::vec2& at, float& angleDegrees) {
    // Non-finite coordinates would run through the arithmetic below into the arrow's position, so
    // they count as nothing to point at.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        return false;
    }
    const glm::vec2 s(p);
    const glm::vec4& dash = frame.dashboard;
    const bool hasDashboard = dash.z > dash.x && dash.w > dash.y;
    const bool underDashboard =
        hasDashboard && s.x >= dash.x && s.x <= dash.z && s.y >= dash.y && s.y <= dash.w;
    if (p.z > 0.0f && !underDashboard && s.x >= frame.inset && s.x <= frame.size.x - frame.inset &&
        s.y >= frame.inset && s.y <= frame.size.y - frame.inset) {
        return false;
    }
    const glm::vec2 lo(frame.margin);
    // The upper corner stays at least one pixel beyond the lower one, which keeps the clamp's
    // range valid when the margins are larger than the screen.
    const glm::vec2 hi = glm::max(
        frame.size - glm::vec2(frame.margin, std::max(frame.margin, frame.topMargin)), lo + glm::vec2(1.0f));
    const glm::vec2 centre = frame.size * 0.5f;
    // Behind the camera the projection comes out mirrored through the centre.
    glm::vec2 d = p.z > 0.0f ? s - centre : centre - s;
    if (glm::dot(d, d) < 1e-6f) {
        d = glm::vec2(0.0f, -1.0f); // straight behind: point down, back along the road
    }
    // Finds how far along d the nearer border lies. On a 1000 by 2000 screen with margin 100 and
    // topMargin 200, a target 1000 right of and 500 above the centre gives t = min(400 / 1000, 800
    // / 500) = 0.4, so the arrow lands at (900, 1200).
    float t = INFINITY;
    for (int axis = 0; axis < 2; ++axis) {
        // A near-zero axis is skipped to avoid dividing by it; the length check above leaves at
        // least one axis large enough to make t finite.
        if (std::abs(d[axis]) > 1e-6f) {
            t = std::min(t, ((d[axis] > 0.0f ? hi[axis] : lo[axis]) - centre[axis]) / d[axis]);
        }
    }
    at = glm::clamp(centre + d * std::max(t, 0.0f), lo, hi);
    if (hasDashboard && at.x >= dash.x - frame.margin && at.x <= dash.z + frame.margin &&
        at.y < dash.w + frame.margin) {
        at.y = std::min(dash.w + frame.margin, hi.y);
    }
    // Taken from d and not from the final position, so lifting the arrow above the dashboard does
    // not change its angle.
    angleDegrees = glm::degrees(std::atan2(d.y, d.x));
    return true;
}

void TargetArrow::OnCreate() {
    _canvas = GetGameObject().GetComponentInParent<engine::Canvas>();
    _cameras.reserve(8);
    // _arrowShown starts as true, so this first call really switches the arrow's object off.
    Hide();
}

void TargetArrow::OnDisable() {
    Hide();
}

void TargetArrow::Hide() {
    _pointed = nullptr;
    if (_arrowShown) {
        if (engine::RectTransform* arrow = _arrow.Get()) {
            arrow->GetGameObject().SetActive(false);
        }
        _arrowShown = false;
    }
}

// Measures from the vehicle, or from the main camera when there is no vehicle. Returns null when
// neither exists or no beacon qualifies.
const TargetBeacon* TargetArrow::ChooseTarget() const {
    const PlayerPathFollower* vehicle = TargetBeacon::Vehicle();
    const engine::Camera* camera = engine::Camera::Main();
    if (!vehicle && !camera) {
        return nullptr;
    }
    const glm::vec3 from = vehicle ? vehicle->GetTransform().Position() : camera->GetTransform().Position();
    const TargetBeacon* best = nullptr;
    float bestDistance = 0.0f;
    for (const TargetBeacon* beacon : TargetBeacon::Live()) {
        if (!beacon->Shown()) {
            continue;
        }
        const glm::vec3 d = beacon->Position() - from;
        const float distance = glm::dot(d, d);
        // A beacon round the vehicle (the drone it stands on, the pick-up it waits in) is in view
        // with it; the arrow shows the way to the next one.
        if (vehicle && d.x * d.x + d.z * d.z < beacon->_reachRadius * beacon->_reachRadius * 4.0f) {
            // Squared reach times 4 is the square of twice the reach: with a reach of 2.5, a
            // beacon less than 5 units away on the ground is skipped.
            continue;
        }
        if (!best || distance < bestDistance) {
            best = beacon;
            bestDistance = distance;
        }
    }
    return best;
}

// Grows one rectangle, reaching down to the screen's bottom, round each dashboard camera and the
// flat panel. With none of them it stays all zeros, which Place reads as no dashboard.
glm::vec4 TargetArrow::DashboardRect() const {
    glm::vec4 rect(0.0f);
    const engine::Camera* main = engine::Camera::Main();
    engine::Camera::AllCameras(_cameras);
    for (const engine::Camera* camera : _cameras) {
        const glm::vec4& v = camera->Viewport();
        if (camera == main || v.y > 0.001f || v.w >= DASHBOARD_MAX_FRACTION) {
            continue;
        }
        const glm::vec4 r = camera->PixelRect();
        float half = r.z * 0.5f;
        if (camera->Orthographic() && camera->EffectiveOrthographicSize() > 0.0f) {
            // Wider than the panel (landscape), the camera shows the world beside it.
            const float perUnit = r.w / (2.0f * camera->EffectiveOrthographicSize());
            // With a picture 400 pixels high and an orthographic size of 5, one unit is 40 pixels,
            // so a panel 7.875 units wide reaches at most 157.5 pixels to each side of the centre.
            half = std::min(half, _dashboardWidth * 0.5f * perUnit);
        }
        const float cx = r.x + r.z * 0.5f;
        // Equal x edges mean nothing was added yet; a plain minimum with the initial 0 would
        // stretch the rectangle to the screen's left edge.
        rect = glm::vec4(std::min(cx - half, rect.x == rect.z ? cx - half : rect.x), 0.0f,
                         std::max(cx + half, rect.z), std::max(r.y + r.w, rect.w));
    }
    if (const engine::RectTransform* flat = _flatDashboard.Get();
        flat && flat->GetGameObject().ActiveInHierarchy()) {
        const glm::vec2 lo = flat->ScreenMin(), hi = flat->ScreenMax();
        rect = rect.z > rect.x
                   ? glm::vec4(std::min(rect.x, lo.x), 0.0f, std::max(rect.z, hi.x), std::max(rect.w, hi.y))
                   : glm::vec4(lo.x, 0.0f, hi.x, hi.y);
    }
    return rect;
}

void TargetArrow::OnLateTick() {
    engine::RectTransform* arrow = _arrow.Get();
    const engine::Camera* camera = engine::Camera::Main();
    const TargetBeacon* target = arrow && camera ? ChooseTarget() : nullptr;
    if (!target) {
        Hide();
        return;
    }
    const engine::Canvas* canvas = _canvas.Get();
    // Falling back to 1 keeps the division by scale below from dividing by zero.
    const float scale = canvas && canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
    const glm::vec2 screen(static_cast<float>(engine::Screen::Width()),
                           static_cast<float>(engine::Screen::Height()));
    Frame frame;
    frame.size = screen;
    frame.margin = _margin * scale;
    frame.topMargin = _topMargin * scale;
    frame.dashboard = DashboardRect();
    frame.inset = _onScreenInset * scale;
    glm::vec2 at;
    float angle = 0.0f;
    if (!Place(camera->WorldToScreenPoint(target->Position()), frame, at, angle)) {
        Hide();
        return;
    }
    _pointed = target;
    _angle = angle;
    _screen = at;
    arrow->SetAnchoredPosition(at / scale);
    arrow->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
    // Switched on only after the position and rotation are set, so the arrow does not appear at
    // its previous place.
    if (!_arrowShown) {
        arrow->GetGameObject().SetActive(true);
        _arrowShown = true;
    }
}

void TargetArrow::Reflect(engine::TypeBuilder<TargetArrow>& t) {
    t.Field("_arrow", &TargetArrow::_arrow).Required();
    t.Field("_flatDashboard", &TargetArrow::_flatDashboard);
    t.Field("_dashboardWidth", &TargetArrow::_dashboardWidth).Range(0.01, 1000);
    t.Field("_margin", &TargetArrow::_margin).Range(0, 1000);
    t.Field("_topMargin", &TargetArrow::_topMargin).Range(0, 1000);
    t.Field("_onScreenInset", &TargetArrow::_onScreenInset).Range(0, 1000);
}

CLEARWAY_REGISTER(TargetArrow);

} // namespace game
