#pragma once

namespace game {

/// An object the crane and the drone can carry: `Pick` when lifted, `Drop` when let go.
class IPickable {
public:
    virtual ~IPickable() = default;
    virtual void Pick(float duration) = 0;
    virtual void Drop(float duration) = 0;
};

} // namespace game
