#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "game/machines/drone/DroneRoadColors.h"

#include <array>
#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Collider;
class MeshRenderer;
} // namespace engine

namespace game {

/// The earlier alignment indicator of the drone's road part: every tick it looks for road in a
/// world-aligned box at `_centerPoint` and counts the road part aligned when one of the (at most
/// two) road pieces found belongs to another object whose height is within `_tolerance` of its own.
/// It only colours the road part; it never snaps the drone.
class DroneRoadAlignmentIndicatorOld : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> _renderer;
    std::vector<glm::vec4> _alignedColorArray;
    engine::Ref<engine::Transform> _centerPoint;
    glm::vec3 _halfExtents{0.0f};
    /// Only for drawing the box while authoring.
    glm::vec4 _boxColor{0.0f, 1.0f, 1.0f, 1.0f};
    engine::LayerMask _pathLayer;
    float _tolerance = 1.0f;

    bool IsAligned() const { return _isAligned; }

    void OnCreate() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<DroneRoadAlignmentIndicatorOld>& t);

private:
    bool Measure();

    DroneRoadColors _colors;
    std::array<engine::Collider*, 2> _pathArray{};
    bool _isAligned = false;
    bool _applied = false;
};

} // namespace game
