#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <cstdint>
#include <vector>

namespace engine::physics_detail {

// Bullet's pair cache sorts the pairs into a fresh array on every step when deterministic order is
// asked for; this one keeps its order array, so a steady step allocates nothing, and reuses it
// while the pairs stay where they were. Same order, same result.
class DeterministicPairCache : public btHashedOverlappingPairCache {
public:
    DeterministicPairCache() { _order.reserve(1024); }
    using btHashedOverlappingPairCache::processAllOverlappingPairs;

    void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                    const btDispatcherInfo& info) override;

private:
    // Bullet's own order is descending by the first proxy's id, then the second's: one 64-bit key
    // holds both (ids are never negative, and no two pairs share both).
    struct PairOrder {
        uint64_t key;
        int index;
    };
    static uint64_t KeyOf(const btBroadphasePair& p);
    std::vector<PairOrder> _order;
};

} // namespace engine::physics_detail
