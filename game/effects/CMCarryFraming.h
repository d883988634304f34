#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace engine {
class Camera;
class SplinePath;
class Transform;
class VirtualCamera;
} // namespace engine

namespace game {

class CraneDropOffTrigger;
class CraneStateManager;
class DroneRoadTrigger;
class DroneStateManager;

/// The view while a machine carries the vehicle: a virtual camera that holds the vehicle and where
/// it must go in one picture, so that the player sees the drop-off zone and the road beyond it
/// (crane) or the road mark (drone) while steering, whatever way the arm or the drone turns.
///
/// The framing is worked out from the points, not placed by hand: the camera looks down at `_pitch`
/// along the line from where the vehicle was taken to its target (fixed for the whole carry, so the
/// view does not turn with the arm) and stands where the vehicle, the target and `_roadBeyond`
/// metres of the road past it (each of the two with `_subjectRadius` round it, and no nearer than
/// `_minDistance`) fit inside the free part of the screen (`_portraitFreeRect` or
/// `_landscapeFreeRect`, whichever the main camera's aspect is, cut further by any camera drawn over
/// the main one in a band along an edge, such as the 3D dashboard; less `_margin` at each side: the
/// dashboard and the score stay clear of them). It never stands lower than `_clearance` above the
/// machine's highest part, so no arm, cable or drone passes through it.
///
/// It goes live (`_livePriority`, over the chase camera) when a crane has the vehicle on its claw or
/// a drone has it on board, and stays until the chase camera is clear of the machine's reach (a
/// vertical cylinder round its pivot up to its top, plus `_clearance`) and `_releaseHold` seconds
/// have passed since the release, at most `_maxReleaseHold`: going back while the chase camera was
/// still under the arm used to sweep the cable through the view. The blends both ways are the
/// virtual cameras' own (CameraRig).
class CMCarryFraming : public engine::Component {
public:
    /// The chase camera: its follow target is the vehicle.
    engine::Ref<engine::VirtualCamera> _vehicleCamera;
    float _pitch = 58.0f;
    float _margin = 0.06f;
    glm::vec4 _portraitFreeRect{0.0f, 0.26f, 1.0f, 0.64f};
    glm::vec4 _landscapeFreeRect{0.0f, 0.26f, 1.0f, 0.62f};
    float _roadBeyond = 12.0f;
    float _clearance = 2.5f;
    /// Half the size of the vehicle and of its target on the ground, kept whole in the picture.
    float _subjectRadius = 3.0f;
    /// The least distance along the view to the middle between the vehicle and its target.
    float _minDistance = 22.0f;
    /// Seconds for the camera to follow a moving framing (1% of a gap left).
    float _damping = 0.4f;
    int _livePriority = 30;
    int _idlePriority = 0;
    float _releaseHold = 0.6f;
    float _maxReleaseHold = 5.0f;

    /// True while the framing is the live view's goal (carrying, or holding after the release).
    bool IsFraming() const { return _phase != Phase::Idle; }
    /// One step of the framing: finds whether a machine carries the vehicle and moves this camera
    /// (what OnLateTick runs; public so that the bench can time it alone).
    void Step(float deltaTime);

    void OnFirstFrame() override;
    void OnLateTick() override;
    static void Reflect(engine::TypeBuilder<CMCarryFraming>& t);

private:
    enum class Phase { Idle, Carrying, Released };

    /// The machine carrying `vehicle` now (one of the two set), or neither.
    bool FindCarrier(const engine::Transform* vehicle, CraneStateManager*& crane,
                     DroneStateManager*& drone) const;
    void BeginCarry(const engine::Transform& vehicle, CraneStateManager* crane, DroneStateManager* drone);
    /// The machine's reach and top, from its meshes (the vehicle's own left out).
    void MeasureMachine(const engine::Transform& root, const engine::Transform& pivot,
                        const engine::Transform& vehicle);
    bool ChaseCameraClear() const;
    /// The authored free part of the screen, less any band another camera draws over the main one.
    glm::vec4 FreeRect(const engine::Camera& main, glm::vec4 free);
    glm::vec3 Goal(const engine::Transform& vehicle);

    std::vector<engine::Camera*> _cameras; // reused every frame
    std::vector<engine::Ref<CraneStateManager>> _cranes;
    std::vector<engine::Ref<DroneStateManager>> _drones;
    std::vector<engine::Ref<CraneDropOffTrigger>> _dropOffs;
    std::vector<engine::Ref<DroneRoadTrigger>> _roadMarks;

    Phase _phase = Phase::Idle;
    engine::Ref<engine::Transform> _machine;
    glm::vec3 _target{0.0f};
    glm::vec3 _beyond{0.0f};
    glm::quat _rotation{1, 0, 0, 0};
    float _machineTopOffset = 0.0f;
    float _machineReach = 0.0f;
    float _sinceRelease = 0.0f;
    bool _snapNext = false;
};

} // namespace game
