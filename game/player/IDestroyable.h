#pragma once

namespace engine {
class GameObject;
}

namespace game {

/// Anything a hazard can wreck (traffic cars and rocks call it on the root of what they hit).
class IDestroyable {
public:
    virtual ~IDestroyable() = default;
    virtual void Destroy(float forceValue) = 0;
    /// The same, naming the hazard, so that a failure can say what hit the vehicle. Hazards call
    /// this one; by default it is Destroy(forceValue).
    virtual void DestroyBy(float forceValue, const engine::GameObject& hazard) { Destroy(forceValue); }
};

} // namespace game
