/*
 * Moves each enabled virtual camera after its targets, picks the live one and gives the pose the
 * main camera should take. Enabling and disabling keep a shared list, which both the per-frame
 * update and the live choice walk. UpdateState writes the followed pose into the camera's own
 * transform and advances a noise clock; OutputPose then reads both and adds the shake only to its
 * results, so the next follow step starts from an unshaken pose.
 */
#include "engine/camera/VirtualCamera.h"

#include "engine/content/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/ValueNoise.h"

#include <cmath>
#include <vector>

namespace engine {

CLEARWAY_REGISTER(VirtualCamera);

namespace {

// The initialiser exists for its side effect: it registers the names during static initialisation.
// The numbers must match the enumerators' values.
const bool s_followSpaceNamesRegistered = [] {
    RegisterEnum<VirtualCamera::FollowSpace>("FollowSpace", {{"World", 0}, {"TargetHeading", 1}});
    return true;
}();

std::vector<VirtualCamera*>& EnabledList() {
    static std::vector<VirtualCamera*> cameras;
    return cameras;
}
// Incremented before use, so a higher stamp means a later enable and 0 means never enabled.
uint64_t s_enableCounter = 0;

// Share of the remaining gap to close in `dt` so that after `damping` seconds 1% is left.
float DampFactor(float damping, float dt) {
    // The negated test also catches NaN, which closes the whole gap at once like zero damping.
    if (!(damping > 0.0f) || !std::isfinite(damping)) {
        return 1.0f;
    }
    if (!(dt > 0.0f)) {
        return 0.0f;
    }
    // Exponential decay makes the result independent of how time is sliced: with damping 0.5, a
    // step of 0.25 closes 90%, and a second one leaves 1% of the original gap.
    return 1.0f - std::exp(std::log(0.01f) * dt / damping);
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

namespace detail {
void UpdateAllVirtualCameras(float deltaTime) {
    // By index: a follow step never enables or disables cameras, but stay safe if it did.
    auto& cameras = EnabledList();
    for (size_t i = 0; i < cameras.size(); ++i) {
        cameras[i]->UpdateState(deltaTime);
    }
}
} // namespace detail

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
    t.Field("_priority", &VirtualCamera::_priority);
    t.Field("_follow", &VirtualCamera::_follow);
    t.Field("_followOffset", &VirtualCamera::_followOffset);
    t.Field("_followSpace", &VirtualCamera::_followSpace);
    t.Field("_damping", &VirtualCamera::_damping);
    t.Field("_lookAt", &VirtualCamera::_lookAt);
    t.Field("_amplitudeGain", &VirtualCamera::_amplitudeGain).Range(0.0, 1000.0);
    t.Field("_frequencyGain", &VirtualCamera::_frequencyGain).Range(0.0, 1000.0);
    t.Field("_noisePositionAmplitude", &VirtualCamera::_noisePositionAmplitude);
    t.Field("_noiseRotationAmplitude", &VirtualCamera::_noiseRotationAmplitude);
    t.Field("_noiseFrequency", &VirtualCamera::_noiseFrequency).Range(0.0, 1000.0);
    t.Field("_noiseSeed", &VirtualCamera::_noiseSeed);
    t.Field("_blendTime", &VirtualCamera::_blendTime).Range(0.0, 60.0);
}

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : EnabledList()) {
        if (!best || c->_priority > best->_priority ||
            (c->_priority == best->_priority && c->_enableStamp > best->_enableStamp)) {
            best = c;
        }
    }
    return best;
}

void VirtualCamera::OnEnable() {
    _enableStamp = ++s_enableCounter;
    EnabledList().push_back(this);
}

void VirtualCamera::OnDisable() {
    std::erase(EnabledList(), this);
}

void VirtualCamera::UpdateState(float deltaTime) {
    Transform& self = GetTransform();
    if (Transform* target = _follow.Get()) {
        glm::vec3 goal = target->Position() + WorldOffset(*target);
        // The position feeds the next step, so one NaN let through here would stay in the
        // transform for good.
        if (Finite(goal)) {
            glm::vec3 p = self.Position();
            for (int axis = 0; axis < 3; ++axis) {
                p[axis] += (goal[axis] - p[axis]) * DampFactor(_damping[axis], deltaTime);
            }
            self.SetPosition(p);
        }
    }
    if (Transform* look = _lookAt.Get()) {
        glm::vec3 to = look->Position() - self.Position();
        // Runs after the follow so that it aims from the new position. The limit is on squared
        // length: targets nearer than about 1e-6 units give no usable direction.
        if (Finite(to) && glm::dot(to, to) > 1e-12f) {
            self.LookAt(look->Position());
        }
    }
    if (std::isfinite(deltaTime) && deltaTime > 0.0f) {
        float rate = _noiseFrequency * _frequencyGain;
        if (std::isfinite(rate) && rate > 0.0f) {
            // Accumulating scaled time, rather than multiplying total time by the rate, keeps the
            // shake continuous when the frequency gain changes.
            _noiseTime += static_cast<double>(deltaTime) * rate;
        }
    }
}

void VirtualCamera::SnapToTarget() {
    if (Transform* target = _follow.Get()) {
        GetTransform().SetPosition(target->Position() + WorldOffset(*target));
    }
}

glm::vec3 VirtualCamera::WorldOffset(const Transform& target) {
    if (_followSpace == FollowSpace::World) {
        return _followOffset;
    }
    glm::vec3 forward = target.Forward();
    forward.y = 0.0f;
    // With the height removed, a near-vertical target leaves almost no direction, so the stored
    // heading is kept. A forward of (1, 0, 0) gives 90 degrees, turning an offset of (0, 0, -10)
    // into (-10, 0, 0).
    if (Finite(forward) && glm::dot(forward, forward) > 1e-8f) {
        _heading = glm::angleAxis(std::atan2(forward.x, forward.z), glm::vec3(0, 1, 0));
    }
    return _heading * _followOffset;
}

void VirtualCamera::OutputPose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& self = GetTransform();
    position = self.Position();
    rotation = self.Rotation();
    const float gain = _amplitudeGain;
    if (!(gain > 0.0f) || !std::isfinite(gain)) {
        return; // exactly still
    }
    // Six independent channels of the same noise, decorrelated by seed.
    const auto seed = static_cast<uint32_t>(_noiseSeed) * 6u;
    glm::vec3 offset;
    glm::vec3 euler;
    for (int axis = 0; axis < 3; ++axis) {
        // Seed 1 uses channels 6 to 8 for position and 9 to 11 for rotation; seed 2 starts at 12,
        // so neighbouring seeds share none.
        offset[axis] = ValueNoise(_noiseTime, seed + axis) * _noisePositionAmplitude[axis] * gain;
        euler[axis] = ValueNoise(_noiseTime, seed + 3 + axis) * _noiseRotationAmplitude[axis] * gain;
    }
    if (Finite(offset) && Finite(euler)) {
        // The offset must use the rotation before the next line shakes it.
        position += rotation * offset;
        rotation = rotation * Transform::EulerToQuat(euler);
    }
}

} // namespace engine
