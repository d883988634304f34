#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <LinearMath/btAlignedObjectArray.h>

namespace engine::physics_detail {

// Bullet's pair cache sorts the pairs into a fresh array on every step when deterministic order is
// asked for; this one keeps the array, so a steady step allocates nothing. Same order, same result.
class DeterministicPairCache : public btHashedOverlappingPairCache {
public:
    using btHashedOverlappingPairCache::processAllOverlappingPairs;

    void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                    const btDispatcherInfo& info) override;

private:
    struct PairOrder {
        int index;
        int uid0;
        int uid1;
    };
    // Bullet's own order: descending by the first proxy, then the second.
    struct ByProxies {
        bool operator()(const PairOrder& a, const PairOrder& b) const {
            return a.uid0 > b.uid0 || (a.uid0 == b.uid0 && a.uid1 > b.uid1);
        }
    };
    btAlignedObjectArray<PairOrder> _order;
};

} // namespace engine::physics_detail
