#pragma once

namespace game {

/// Anything a hazard can wreck (traffic cars and rocks call it on the root of what they hit).
class IDestroyable {
public:
    virtual ~IDestroyable() = default;
    virtual void Destroy(float forceValue) = 0;
};

} // namespace game
