/*
 * Hands overlapping pairs to a callback in descending key order, so the order does not depend on
 * where the pairs lie in the array. The order kept from the last call is checked against the
 * current keys and sorted again only when a key or the count differs.
 */
#include "engine/physics/bullet/DeterministicPairCache.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>

#include <algorithm>

namespace engine::physics_detail {

// The widening to 64 bits must come before the shift. The first id decides: 3 and 7 give a larger
// key than 2 and 9. A null proxy counts as id 0.
uint64_t DeterministicPairCache::KeyOf(const btBroadphasePair& p) {
    uint32_t a = p.m_pProxy0 ? uint32_t(p.m_pProxy0->m_uniqueId) : 0u;
    uint32_t b = p.m_pProxy1 ? uint32_t(p.m_pProxy1->m_uniqueId) : 0u;
    return (uint64_t(a) << 32) | b;
}

void DeterministicPairCache::processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                                        const btDispatcherInfo& info) {
    if (!info.m_deterministicOverlappingPairs) {
        processAllOverlappingPairs(callback, dispatcher);
        return;
    }
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    // Most steps keep every pair where it was: then last step's order still holds.
    bool same = int(_order.size()) == pairs.size();
    // Runs only when the sizes match, which keeps each stored index inside the array.
    for (size_t i = 0; same && i < _order.size(); ++i) {
        same = KeyOf(pairs[_order[i].index]) == _order[i].key;
    }
    if (!same) {
        _order.resize(size_t(pairs.size()));
        for (int i = 0; i < pairs.size(); ++i) {
            _order[size_t(i)] = PairOrder{KeyOf(pairs[i]), i};
        }
        std::sort(_order.begin(), _order.end(),
                  [](const PairOrder& x, const PairOrder& y) { return x.key > y.key; });
    }
    for (size_t i = 0; i < _order.size();) {
        btBroadphasePair* pair = &pairs[_order[i].index];
        if (callback->processOverlap(*pair)) {
            removeOverlappingPair(pair->m_pProxy0, pair->m_pProxy1, dispatcher);
        } else {
            ++i;
        }
    }
}

} // namespace engine::physics_detail
