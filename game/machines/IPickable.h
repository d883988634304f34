#pragma once

namespace game {

/// An object the crane and the drone can carry. A machine and a pickable always meet in this order:
/// the machine keeps references to the object; switches its rigid body's gravity off, then makes it
/// kinematic; calls `Pick(0)` (the object is carried from then on); parents it to its carry point,
/// keeping its world placement, and places it there; to let go, detaches it (keeping its world
/// placement), switches gravity on, then kinematic off, and calls `Drop(d)`. The object stays in its
/// carried state for `d` seconds of free fall and then returns to the ground; that switch is never
/// cancelled.
class IPickable {
public:
    virtual ~IPickable() = default;
    virtual void Pick(float duration) = 0;
    virtual void Drop(float duration) = 0;
};

} // namespace game
