#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "game/machines/drone/DroneRoadColors.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class MeshRenderer;
}

namespace game {

class DronePathFollower;

/// Sits on the drone's road part (with a trigger collider): lights the road part up while it is
/// inside an alignment mark (DroneRoadTrigger), and when the player lets go of the 3D steering
/// wheel there, snaps the drone exactly onto the mark's distance.
class DroneRoadAlignmentIndicator : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> _renderer;
    std::vector<glm::vec4> _alignedColorArray;

    bool IsAligned() const { return _isAligned; }
    float DroneTargetDistance() const { return _droneTargetDistance; }
    /// While lined up with a road mark, places the drone exactly at the mark, so that the vehicle
    /// drives off its deck onto the middle of the road. Done when the wheel is let go and again when
    /// the unloading starts (the flat wheel reports no release).
    void SnapToMark();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<DroneRoadAlignmentIndicator>& t);

private:
    void MarkCrossed(engine::Collider& mark, bool entered);
    void ApplyColors();

    engine::Ref<DronePathFollower> _dronePathFollower;
    DroneRoadColors _colors;
    float _droneTargetDistance = 0.0f;
    bool _isAligned = false;
    engine::Subscription _released;
};

} // namespace game
