/*
 * Forwards game-code tween requests to the runner of the current world and keeps no state of its
 * own. A transform helper packs its end value into one vec4, adds a property and sometimes an
 * axis, and goes through StartTransform, while To and ToVector4 hand their accessor pairs straight
 * to the runner. Both routes look the runner up anew for each call, so a change of world needs no
 * reset here. Kill and IsTweening also ask for the current runner, but skip the error log when
 * there is none.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenRunner.h"

namespace engine {

namespace {

// Used only on the paths that start a tween, where a missing world means a request is lost. The
// caller still has to test for null.
TweenRunner* RunnerOrError() {
    TweenRunner* runner = TweenRunner::Current();
    if (!runner) {
        Log::Error("Tweens: there is no running world; no tween started");
    }
    return runner;
}

// The default axis of 0 is passed along for whole-vector properties too. Without a runner the
// result is a default-constructed handle, so chained options still have an object to act on.
TweenHandle StartTransform(TweenProperty property, Transform& transform, const glm::vec4& end, float duration,
                           uint8_t axis = 0) {
    TweenRunner* runner = RunnerOrError();
    return runner ? runner->Start(property, transform, end, duration, axis) : TweenHandle{};
}

// The order matters because glm's quaternion constructor takes w first, whereas the runner expects
// w last. The identity rotation packs to (0, 0, 0, 1).
glm::vec4 Pack(const glm::quat& q) {
    return glm::vec4(q.x, q.y, q.z, q.w);
}

} // namespace

TweenHandle Tweens::MoveLocalX(Transform& transform, float end, float duration) {
    return StartTransform(TweenProperty::LocalPositionAxis, transform, glm::vec4(end, 0, 0, 0), duration, 0);
}
// The end value sits in x whichever axis is meant, and the last argument picks the axis.
// MoveLocalY(lid, 2, 0.5) therefore sends (2, 0, 0, 0) with axis 1, not (0, 2, 0, 0).
TweenHandle Tweens::MoveLocalY(Transform& transform, float end, float duration) {
    return StartTransform(TweenProperty::LocalPositionAxis, transform, glm::vec4(end, 0, 0, 0), duration, 1);
}
TweenHandle Tweens::MoveLocalZ(Transform& transform, float end, float duration) {
    return StartTransform(TweenProperty::LocalPositionAxis, transform, glm::vec4(end, 0, 0, 0), duration, 2);
}
TweenHandle Tweens::MoveLocal(Transform& transform, const glm::vec3& end, float duration) {
    return StartTransform(TweenProperty::LocalPosition, transform, glm::vec4(end, 0), duration);
}
TweenHandle Tweens::Move(Transform& transform, const glm::vec3& end, float duration) {
    return StartTransform(TweenProperty::WorldPosition, transform, glm::vec4(end, 0), duration);
}
// Only the resulting orientation reaches the runner, so 370 degrees about one axis ends where 10
// degrees does and plays no extra turn.
TweenHandle Tweens::RotateLocal(Transform& transform, const glm::vec3& endEulerDegrees, float duration) {
    return RotateLocal(transform, Transform::EulerToQuat(endEulerDegrees), duration);
}
TweenHandle Tweens::RotateLocal(Transform& transform, const glm::quat& end, float duration) {
    return StartTransform(TweenProperty::LocalRotation, transform, Pack(end), duration);
}
TweenHandle Tweens::ScaleLocalX(Transform& transform, float end, float duration) {
    return StartTransform(TweenProperty::LocalScaleAxis, transform, glm::vec4(end, 0, 0, 0), duration, 0);
}
TweenHandle Tweens::ScaleLocalY(Transform& transform, float end, float duration) {
    return StartTransform(TweenProperty::LocalScaleAxis, transform, glm::vec4(end, 0, 0, 0), duration, 1);
}
TweenHandle Tweens::ScaleLocalZ(Transform& transform, float end, float duration) {
    return StartTransform(TweenProperty::LocalScaleAxis, transform, glm::vec4(end, 0, 0, 0), duration, 2);
}
TweenHandle Tweens::ScaleLocalUniform(Transform& transform, float end, float duration) {
    return StartTransform(TweenProperty::LocalScale, transform, glm::vec4(end, end, end, 0), duration);
}
TweenHandle Tweens::ScaleLocal(Transform& transform, const glm::vec3& end, float duration) {
    return StartTransform(TweenProperty::LocalScale, transform, glm::vec4(end, 0), duration);
}

TweenHandle Tweens::To(Object& target, std::function<float()> get, std::function<void(float)> set, float end,
                       float duration) {
    TweenRunner* runner = RunnerOrError();
    return runner ? runner->StartFloat(target, std::move(get), std::move(set), end, duration) : TweenHandle{};
}

TweenHandle Tweens::ToVector4(Object& target, std::function<glm::vec4()> get,
                              std::function<void(const glm::vec4&)> set, const glm::vec4& end,
                              float duration) {
    TweenRunner* runner = RunnerOrError();
    return runner ? runner->StartVector(target, std::move(get), std::move(set), end, duration)
                  : TweenHandle{};
}

// Having no world counts as having nothing to stop, so this can be called during shutdown without
// logging.
int Tweens::Kill(const Object& target) {
    TweenRunner* runner = TweenRunner::Current();
    return runner ? runner->Kill(target) : 0;
}

bool Tweens::IsTweening(const Object& target) {
    TweenRunner* runner = TweenRunner::Current();
    return runner && runner->IsTweening(target);
}

} // namespace engine
