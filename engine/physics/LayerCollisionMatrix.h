#pragma once

#include "engine/core/Layers.h"

#include <array>
#include <cstdint>

namespace engine {

/// Which layers collide and trigger each other: a symmetric 32 × 32 table, every pair on by
/// default. Build one and hand it to PhysicsWorld::SetLayerCollisionMatrix to change many pairs at
/// once.
class LayerCollisionMatrix {
public:
    LayerCollisionMatrix() { _rows.fill(~0u); }

    /// Whether layers a and b collide (false for layers outside 0..31).
    bool Get(int a, int b) const { return InRange(a) && InRange(b) && ((_rows[a] >> b) & 1u); }
    /// Sets the pair both ways; layers outside 0..31 are ignored (false returned).
    bool Set(int a, int b, bool collide) {
        if (!InRange(a) || !InRange(b)) {
            return false;
        }
        if (collide) {
            _rows[a] |= 1u << b;
            _rows[b] |= 1u << a;
        } else {
            _rows[a] &= ~(1u << b);
            _rows[b] &= ~(1u << a);
        }
        return true;
    }
    /// Turns every pair off (then switch on the pairs a game needs).
    void Clear() { _rows.fill(0u); }
    /// The layers that layer a collides with.
    LayerMask Row(int a) const { return LayerMask{InRange(a) ? _rows[a] : 0u}; }
    bool operator==(const LayerCollisionMatrix&) const = default;

private:
    static bool InRange(int layer) { return layer >= 0 && layer < Layers::COUNT; }
    std::array<uint32_t, Layers::COUNT> _rows;
};

} // namespace engine
