/*
 * Forwards a component's requests to its game object, the current world and that world's
 * scheduler. GetTransform and Name need an attached component, while the other calls tolerate a
 * missing object or world.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

const std::string& Component::Name() const {
    return _gameObject->Name();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    // Stored before the world is told, so its handler sees the new state. On an object that is not
    // live, only the flag changes.
    _enabled = enabled;
    if (World* world = World::Current(); world && _gameObject && world->IsLive(*_gameObject)) {
        world->OnComponentEnabledChanged(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->ActiveInHierarchy();
}

void Component::StartRoutine(Routine routine) {
    World* world = World::Current();
    if (!world || !_gameObject || !_gameObject->ActiveInHierarchy()) {
        // Like a routine stopped by deactivation: an inactive object runs none.
        return;
    }
    world->GetScheduler().StartRoutine(this, std::move(routine), world->Time().time,
                                       world->Time().frameCount);
}

void Component::StopAllRoutines() {
    if (World* world = World::Current()) {
        world->GetScheduler().StopRoutines(this);
    }
}

// Unlike StartRoutine, this accepts an inactive object; without a world the action is dropped.
void Component::Invoke(double seconds, std::function<void()> action) {
    if (World* world = World::Current()) {
        world->GetScheduler().Invoke(this, seconds, std::move(action), world->Time().time,
                                     world->Time().frameCount);
    }
}

} // namespace engine
