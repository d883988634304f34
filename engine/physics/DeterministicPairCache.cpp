/*
 * Walks Bullet's overlapping pairs in an order set by their proxies' unique ids when deterministic
 * order is asked for. The sorted order is kept in `_order` between calls and rebuilt only when the
 * pairs no longer match it.
 */
#include "engine/physics/DeterministicPairCache.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>

namespace engine::physics_detail {

void DeterministicPairCache::processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                                        const btDispatcherInfo& info) {
    if (!info.m_deterministicOverlappingPairs) {
        processAllOverlappingPairs(callback, dispatcher);
        return;
    }
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    // Most steps keep every pair where it was: then last step's order still holds.
    bool same = _order.size() == pairs.size();
    // Both ids are checked at each remembered index, because the count alone would miss one pair
    // replaced by another.
    for (int i = 0; same && i < _order.size(); ++i) {
        const PairOrder& o = _order[i];
        const btBroadphasePair& p = pairs[o.index];
        same = (p.m_pProxy0 ? p.m_pProxy0->m_uniqueId : -1) == o.uid0 &&
               (p.m_pProxy1 ? p.m_pProxy1->m_uniqueId : -1) == o.uid1;
    }
    if (!same) {
        _order.resizeNoInitialize(pairs.size());
        for (int i = 0; i < pairs.size(); ++i) {
            const btBroadphasePair& p = pairs[i];
            _order[i] = PairOrder{i, p.m_pProxy0 ? p.m_pProxy0->m_uniqueId : -1,
                                  p.m_pProxy1 ? p.m_pProxy1->m_uniqueId : -1};
        }
        // Ids (3,9), (7,2), (7,5) are sorted to (7,5), (7,2), (3,9); a missing proxy counts as -1.
        _order.quickSort(ByProxies());
    }
    for (int i = 0; i < _order.size();) {
        btBroadphasePair* pair = &pairs[_order[i].index];
        if (callback->processOverlap(*pair)) {
            removeOverlappingPair(pair->m_pProxy0, pair->m_pProxy1, dispatcher);
        } else {
            ++i;
        }
    }
}

} // namespace engine::physics_detail
