/*
 * Colours the drone's road part by whether a neighbouring road lies level with it. Each tick
 * Measure searches a box for colliders on the path layer and compares their parents' heights with
 * this object's. OnTick keeps the result and recolours the part only when it changes.
 */
#include "game/machines/drone/DroneRoadAlignmentIndicatorOld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>

namespace game {

void DroneRoadAlignmentIndicatorOld::OnCreate() {
    if (engine::MeshRenderer* renderer = _renderer.Get()) {
        _colors.Capture(*renderer);
    }
}

bool DroneRoadAlignmentIndicatorOld::Measure() {
    engine::Transform* center = _centerPoint.Get();
    if (!center) {
        return false;
    }
    // The box keeps the world's axes through the identity rotation, and the array's size limits
    // the search to two colliders.
    int found =
        engine::Physics::OverlapBox(center->Position(), _halfExtents, glm::quat(1, 0, 0, 0),
                                    _pathArray.data(), static_cast<int>(_pathArray.size()), _pathLayer);
    // A single collider may be the drone's own road part, so two are needed. This also means that
    // both slots were filled in this tick, and no pointer from an earlier one is read below.
    if (found < 2) {
        return false;
    }
    const float height = GetTransform().Position().y;
    for (engine::Collider* road : _pathArray) {
        engine::Transform* parent = road ? road->GetTransform().Parent() : nullptr;
        // Pieces directly under this object are passed over, since they would match its height at
        // once. With a tolerance of 1 and this object at height 10, a parent at 10.6 counts as
        // aligned and one at 11.5 does not.
        if (parent && parent != &GetTransform() && std::abs(height - parent->Position().y) <= _tolerance) {
            return true;
        }
    }
    return false;
}

void DroneRoadAlignmentIndicatorOld::OnTick() {
    bool aligned = Measure();
    // The colours only change with the result, so they are written only then.
    if (_applied && aligned == _isAligned) {
        return;
    }
    _isAligned = aligned;
    _applied = true;
    if (engine::MeshRenderer* renderer = _renderer.Get()) {
        _colors.Apply(*renderer, _alignedColorArray, _isAligned);
    }
}

void DroneRoadAlignmentIndicatorOld::Reflect(engine::TypeBuilder<DroneRoadAlignmentIndicatorOld>& t) {
    t.Field("_renderer", &DroneRoadAlignmentIndicatorOld::_renderer).Required();
    t.Field("_alignedColorArray", &DroneRoadAlignmentIndicatorOld::_alignedColorArray);
    t.Field("_centerPoint", &DroneRoadAlignmentIndicatorOld::_centerPoint).Required();
    t.Field("_halfExtents", &DroneRoadAlignmentIndicatorOld::_halfExtents);
    t.Field("_boxColor", &DroneRoadAlignmentIndicatorOld::_boxColor);
    t.Field("_pathLayer", &DroneRoadAlignmentIndicatorOld::_pathLayer);
    t.Field("_tolerance", &DroneRoadAlignmentIndicatorOld::_tolerance).Range(0, 1000);
}

CLEARWAY_REGISTER(DroneRoadAlignmentIndicatorOld);

} // namespace game
