/*
 * Listens to the shared rotate event and turns this object a little for each report, so its speed
 * depends on reports arriving every frame.
 */
#include "game/controls/CubeRotator.h"

#include "engine/time/Time.h"
#include "game/controls/UIRotator.h"

namespace game {

void CubeRotator::OnFirstFrame() {
    _rotate = UIRotator::OnRotate.Subscribe([this](void*, const UIRotator::RotationDirection& direction) {
        // At 10 degrees per second and a 0.02 second frame, one report turns the object 0.2
        // degrees.
        float step = angle * engine::Time::DeltaTime();
        glm::vec3 e = GetTransform().EulerAngles();
        if (direction == UIRotator::RotationDirection::Leftward) {
            GetTransform().SetEulerAngles({e.x, e.y - step, e.z});
        } else if (direction == UIRotator::RotationDirection::Rightward) {
            GetTransform().SetEulerAngles({e.x, e.y + step, e.z});
        }
    });
}

// The handler captures this, so it must be unsubscribed before the object goes.
void CubeRotator::OnDestroy() {
    _rotate.Reset();
}

void CubeRotator::Reflect(engine::TypeBuilder<CubeRotator>& t) {
    t.Field("angle", &CubeRotator::angle);
}

CLEARWAY_REGISTER(CubeRotator);

} // namespace game
