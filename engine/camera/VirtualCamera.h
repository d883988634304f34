#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Transform;

/// A camera placement the camera rig can hand to the main camera. The highest-priority enabled
/// virtual camera is live; its pose (plus its noise) is copied onto Camera::Main() every frame after
/// the late ticks.
///
/// Follow: the virtual camera's own transform moves towards the follow target's world position plus
/// `_followOffset`. In `FollowSpace::World` (the default) the offset is in world space, so the view
/// does not swing round when the target turns; in `FollowSpace::TargetHeading` it turns with the
/// target's heading about world up (a chase view that stays behind a vehicle on a winding road;
/// a target pointing straight up or down keeps the last heading).
/// `_damping` is per world axis, in seconds: after that long only 1% of a gap is left; 0 is rigid.
/// With no follow target (never set, cleared, or destroyed) the virtual camera stays where it is.
///
/// Look-at: when set, the rotation faces the target from the followed position (rigidly).
///
/// Noise: a smooth, seeded shake added to the output pose only (it never feeds back into the
/// follow): position offsets along the camera's own axes of up to `_noisePositionAmplitude` and
/// rotation offsets of up to `_noiseRotationAmplitude` degrees, both scaled by `_amplitudeGain`; the
/// shake runs at `_noiseFrequency` Hz scaled by `_frequencyGain`. Gain 0 adds exactly nothing.
///
/// Blend: when this camera becomes live, the main camera eases from wherever it was to this camera's
/// pose over `_blendTime` seconds (0 cuts); see CameraRig.
class VirtualCamera : public Component {
public:
    /// The space `_followOffset` is given in.
    enum class FollowSpace { World = 0, TargetHeading = 1 };

    /// The content fields (named as the members below).
    static void Reflect(TypeBuilder<VirtualCamera>& t);

    /// The highest-priority enabled virtual camera (ties: the most recently enabled), or null.
    static VirtualCamera* Live();

    int Priority() const { return _priority; }
    void SetPriority(int priority) { _priority = priority; }
    /// The follow target, or null; SetFollow(nullptr) clears it.
    Transform* Follow() const { return _follow.Get(); }
    void SetFollow(Transform* target) { _follow.Reset(target); }
    Transform* LookAt() const { return _lookAt.Get(); }
    void SetLookAt(Transform* target) { _lookAt.Reset(target); }
    FollowSpace GetFollowSpace() const { return _followSpace; }
    void SetFollowSpace(FollowSpace space) { _followSpace = space; }
    const glm::vec3& FollowOffset() const { return _followOffset; }
    void SetFollowOffset(const glm::vec3& offset) { _followOffset = offset; }
    const glm::vec3& Damping() const { return _damping; }
    void SetDamping(const glm::vec3& seconds) { _damping = seconds; }
    float AmplitudeGain() const { return _amplitudeGain; }
    void SetAmplitudeGain(float gain) { _amplitudeGain = gain; }
    float FrequencyGain() const { return _frequencyGain; }
    /// Seconds the main camera takes to ease onto this camera when it becomes live (0: a cut).
    float BlendTime() const { return _blendTime; }
    void SetBlendTime(float seconds) { _blendTime = seconds; }
    void SetFrequencyGain(float gain) { _frequencyGain = gain; }

    /// Moves this virtual camera's transform towards its targets for a step of `deltaTime` seconds
    /// and advances the noise clock (called by the camera rig).
    void UpdateState(float deltaTime);
    /// Jumps onto the follow target's position without damping.
    void SnapToTarget();
    /// The pose the main camera takes: this transform's pose plus the current noise.
    void OutputPose(glm::vec3& position, glm::quat& rotation) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    int _priority = 10;
    Ref<Transform> _follow;
    glm::vec3 _followOffset{0.0f, 0.0f, -10.0f};
    FollowSpace _followSpace = FollowSpace::World;
    glm::vec3 _damping{0.0f};
    Ref<Transform> _lookAt;
    float _amplitudeGain = 0.0f;
    float _frequencyGain = 1.0f;
    glm::vec3 _noisePositionAmplitude{0.1f, 0.1f, 0.05f};
    glm::vec3 _noiseRotationAmplitude{1.0f, 1.0f, 0.5f};
    float _noiseFrequency = 8.0f;
    int32_t _noiseSeed = 1;
    float _blendTime = 0.0f;

    /// The offset in world space for the current target pose.
    glm::vec3 WorldOffset(const Transform& target);

    double _noiseTime = 0.0;
    glm::quat _heading{1, 0, 0, 0};
    uint64_t _enableStamp = 0;
};

} // namespace engine
