/*
 * Converts between screen pixels, camera space and world space, and keeps the shared list of
 * enabled cameras that Main and AllCameras read. PixelRect and the Effective methods first turn
 * the authored fields into finite, usable values; the matrices, rays and point conversions build
 * on those, so they agree with one another. Camera space is left-handed with the view along +Z,
 * and screen y grows in the direction of the camera's up axis.
 */
#include "engine/camera/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

CLEARWAY_REGISTER(Camera);

namespace {

// Enabled cameras in the order they were enabled. Cameras remove themselves in OnDisable, which
// also runs on destruction, so the list never holds a dead pointer.
std::vector<Camera*>& EnabledList() {
    // Built on first use, so the list is ready whichever file's static initialisation asks for it
    // first.
    static std::vector<Camera*> cameras;
    return cameras;
}

float FiniteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

const int s_registerEnums = [] {
    RegisterEnum<CameraClearFlags>("CameraClearFlags",
                                   {{"Skybox", 0}, {"SolidColor", 1}, {"DepthOnly", 2}, {"Nothing", 3}});
    return 0;
}();

} // namespace

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("_fieldOfView", &Camera::_fieldOfView).Range(0.01, 179.0);
    t.Field("_orthographic", &Camera::_orthographic);
    t.Field("_orthographicSize", &Camera::_orthographicSize).Range(0.0001, 1e6);
    t.Field("_orthographicMinAspect", &Camera::_orthographicMinAspect).Range(0.0, 100.0);
    // The clip planes carry no range here because their limits depend on the projection and on
    // each other; EffectiveNearClip and EffectiveFarClip settle them.
    t.Field("_nearClip", &Camera::_nearClip);
    t.Field("_farClip", &Camera::_farClip);
    t.Field("_viewport", &Camera::_viewport);
    t.Field("_depth", &Camera::_depth);
    t.Field("_cullingMask", &Camera::_cullingMask);
    t.Field("_clearColor", &Camera::_clearColor);
    t.Field("_clearFlags", &Camera::_clearFlags);
}

// The camera enabled earliest with the tag wins, and _depth plays no part. Without a tagged one it
// falls back to the earliest enabled camera, and to null when there is none.
Camera* Camera::Main() {
    auto& cameras = EnabledList();
    for (Camera* c : cameras) {
        if (c->GetGameObject().CompareTag("MainCamera")) {
            return c;
        }
    }
    return cameras.empty() ? nullptr : cameras.front();
}

// Refills the caller's vector, so one reused between frames keeps its capacity. As a copy, it
// stays iterable while cameras are enabled or disabled.
void Camera::AllCameras(std::vector<Camera*>& out) {
    out.clear();
    out.insert(out.end(), EnabledList().begin(), EnabledList().end());
    // Insertion sort: stable, and unlike std::stable_sort it needs no temporary buffer (a handful
    // of cameras is sorted every frame).
    for (size_t i = 1; i < out.size(); ++i) {
        Camera* c = out[i];
        size_t j = i;
        // The strict comparison leaves equal depths in enabling order: depths 1, 0, 1 become 0, 1,
        // 1 with the first camera still ahead of the third.
        while (j > 0 && out[j - 1]->_depth > c->_depth) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = c;
    }
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

void Camera::OnEnable() {
    EnabledList().push_back(this);
}

void Camera::OnDisable() {
    std::erase(EnabledList(), this);
}

glm::vec4 Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    // Clip the normalised rectangle to the screen, as a renderer's viewport would be.
    float x0 = std::clamp(FiniteOr(_viewport.x, 0.0f), 0.0f, 1.0f);
    float y0 = std::clamp(FiniteOr(_viewport.y, 0.0f), 0.0f, 1.0f);
    // Clamps the far edge rather than the width, so a part hanging off the screen is cut away.
    // With x = -0.25 and width 0.5 the edges become 0 and 0.25, which is 200 pixels on an
    // 800-pixel screen.
    float x1 = std::clamp(FiniteOr(_viewport.x + _viewport.z, 1.0f), 0.0f, 1.0f);
    float y1 = std::clamp(FiniteOr(_viewport.y + _viewport.w, 1.0f), 0.0f, 1.0f);
    glm::vec4 px{x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
    // At least one pixel each way, since Aspect and the screen conversions divide by these sizes.
    px.z = std::max(px.z, 1.0f);
    px.w = std::max(px.w, 1.0f);
    return px;
}

float Camera::Aspect() const {
    glm::vec4 r = PixelRect();
    return r.z / r.w;
}

float Camera::EffectiveFieldOfView() const {
    // A non-finite angle is replaced before the clamp, which would let NaN through. The limits
    // keep the tangent of the half angle positive and finite.
    return std::clamp(FiniteOr(_fieldOfView, 60.0f), 0.01f, 179.0f);
}

float Camera::EffectiveOrthographicSize() const {
    float size = std::max(std::abs(FiniteOr(_orthographicSize, 5.0f)), 1e-4f);
    float minAspect = std::clamp(FiniteOr(_orthographicMinAspect, 0.0f), 0.0f, 100.0f);
    float aspect = Aspect();
    // On a view narrower than the minimum aspect, the height grows to preserve the visible width.
    // With size 5, minimum 1.6 and aspect 0.8 the size becomes 10, and the half width 10 * 0.8 = 8
    // equals 5 * 1.6.
    if (minAspect > 0.0f && std::isfinite(aspect) && aspect > 0.0f && aspect < minAspect) {
        size *= minAspect / aspect;
    }
    return size;
}

float Camera::EffectiveNearClip() const {
    float n = FiniteOr(_nearClip, 0.3f);
    // A perspective projection needs the near plane in front of the eye.
    return _orthographic ? n : std::max(n, 1e-4f);
}

float Camera::EffectiveFarClip() const {
    float n = EffectiveNearClip();
    // A far plane set too close is pushed just beyond the near one, because equal planes would
    // make the projection divide by zero: near 0.3 and far 0.1 give 0.301.
    return std::max(FiniteOr(_farClip, 1000.0f), n + 1e-3f);
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Built from rotation and position alone, so the object's scale does not affect the view. The
    // quaternion is normalised because mat4_cast assumes unit length.
    glm::mat4 cameraToWorld = glm::mat4_cast(glm::normalize(t.Rotation()));
    cameraToWorld[3] = glm::vec4(t.Position(), 1.0f);
    return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float n = EffectiveNearClip();
    const float f = EffectiveFarClip();
    const float aspect = Aspect();
    if (_orthographic) {
        float s = EffectiveOrthographicSize();
        // The orthographic size is half the visible height. LH_NO means left-handed with clip
        // depth from -1 to 1, and the perspective branch uses the same convention.
        return glm::orthoLH_NO(-s * aspect, s * aspect, -s, s, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(EffectiveFieldOfView()), aspect, n, f);
}

// Maps the pixel to -1..1 across the camera's rectangle, then scales by the half extents at depth
// z. In an 800 by 600 rectangle at the origin, pixel (800, 300) becomes (1, 0); with orthographic
// size 5 that is x = 6.67, y = 0.
glm::vec3 Camera::ScreenToCameraSpace(const glm::vec2& screen, float z) const {
    glm::vec4 r = PixelRect();
    float ndcX = (screen.x - r.x) / r.z * 2.0f - 1.0f;
    float ndcY = (screen.y - r.y) / r.w * 2.0f - 1.0f;
    float halfH = _orthographic ? EffectiveOrthographicSize()
                                : std::tan(glm::radians(EffectiveFieldOfView()) * 0.5f) * z;
    float halfW = halfH * (r.z / r.w);
    return {ndcX * halfW, ndcY * halfH, z};
}

// Here screen.z is depth along the view axis, not distance along the ray. WorldToScreenPoint
// returns that same depth as its z, so its result can be passed back in.
glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const Transform& t = GetTransform();
    glm::vec3 local = ScreenToCameraSpace(glm::vec2(screen), screen.z);
    return t.Position() + glm::normalize(t.Rotation()) * local;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Transform& t = GetTransform();
    glm::vec3 local = glm::inverse(glm::normalize(t.Rotation())) * (world - t.Position());
    glm::vec4 r = PixelRect();
    float halfH;
    if (_orthographic) {
        halfH = EffectiveOrthographicSize();
    } else {
        // A point on the eye's plane has no projection; keep it finite at the centre line.
        float z = std::abs(local.z) < 1e-12f ? 1e-12f : local.z;
        // Behind the camera z is negative, so the half extents are too and the point comes out
        // mirrored on screen. Callers must check the sign of the returned z before using x and y.
        halfH = std::tan(glm::radians(EffectiveFieldOfView()) * 0.5f) * z;
    }
    float halfW = halfH * (r.z / r.w);
    float ndcX = local.x / halfW;
    float ndcY = local.y / halfH;
    return {r.x + (ndcX + 1.0f) * 0.5f * r.z, r.y + (ndcY + 1.0f) * 0.5f * r.w, local.z};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const Transform& t = GetTransform();
    const glm::quat rot = glm::normalize(t.Rotation());
    const float n = EffectiveNearClip();
    glm::vec3 nearLocal = ScreenToCameraSpace(screen, n);
    glm::vec3 origin = t.Position() + rot * nearLocal;
    // Orthographic rays are parallel: the pixel shifts only the origin on the near plane, and each
    // direction is the camera's forward axis.
    if (_orthographic) {
        return Ray(origin, rot * glm::vec3(0.0f, 0.0f, 1.0f));
    }
    // Through the eye: the direction of the near-plane point seen from the camera's position.
    return Ray(origin, rot * nearLocal);
}

bool Camera::ContainsScreenPoint(const glm::vec2& screen) const {
    glm::vec4 r = PixelRect();
    // Left and lower edges are inside, right and upper ones outside, so adjoining viewports never
    // both claim a pixel: with halves 0..400 and 400..800, x = 400 belongs to the second.
    return screen.x >= r.x && screen.x < r.x + r.z && screen.y >= r.y && screen.y < r.y + r.w;
}

} // namespace engine
