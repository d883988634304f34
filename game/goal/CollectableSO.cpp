#include "game/goal/CollectableSO.h"

namespace game {

void CollectableSO::Reflect(engine::TypeBuilder<CollectableSO>& t) {
    // Bounded so that a level full of coins cannot carry the 32-bit score past its limits.
    t.Field("value", &CollectableSO::value).Range(0, 1000000);
}

CLEARWAY_REGISTER(CollectableSO);

} // namespace game
