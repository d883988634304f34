/*
 * Registers the score value so that it can be authored per asset.
 */
#include "game/goal/CollectableSO.h"

namespace game {

void CollectableSO::Reflect(engine::TypeBuilder<CollectableSO>& t) {
    t.Field("value", &CollectableSO::value);
}

CLEARWAY_REGISTER(CollectableSO);

} // namespace game
