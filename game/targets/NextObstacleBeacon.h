#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <vector>

namespace game {

class ObstacleHint;
class TargetBeacon;

/// Moves the TargetBeacon on its object to the obstacle the player works next: the one whose
/// ObstacleHint holds the vehicle now, else the nearest one the vehicle has not passed. An
/// obstacle is the hint's parent (a bridge, a gate arm) or, for a hint on a root object (the
/// crane's pick-up zone), the hint's own object. Passed: the vehicle drove through it, or was let
/// go after waiting at it.
class NextObstacleBeacon : public engine::Component {
public:
    /// Where the beacon stands above the obstacle's origin, in world units.
    glm::vec3 _offset{0.0f, 0.0f, 0.0f};
    float _passRadius = 2.5f;

    /// The obstacle the beacon marks now, or null.
    engine::GameObject* Marked() const;

    void OnFirstFrame() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<NextObstacleBeacon>& t);

private:
    struct Obstacle {
        engine::Ref<ObstacleHint> hint;
        engine::Ref<engine::GameObject> object;
        bool waited = false;
        bool passed = false;
    };
    std::vector<Obstacle> _obstacles;
    engine::Ref<TargetBeacon> _beacon;
    int _marked = -1;
};

} // namespace game
