#include "game/progress/StarRule.h"

#include "engine/core/World.h"
#include "game/goal/Collectable.h"

namespace game {

LevelResult StarRule::Measure(int buildIndex, int fails, int score) {
    LevelResult result;
    result.buildIndex = buildIndex;
    result.noFail = fails == 0;
    result.score = score;
    // A picked-up coin is destroyed at the end of its vanishing; until then it says it was taken. A
    // coin on an inactive object is not in play and cannot be asked for.
    bool missed = false;
    if (engine::World* world = engine::World::Current()) {
        world->ForEachObject([&](engine::GameObject& o) {
            if (const auto* coin = o.GetComponent<Collectable>();
                coin && o.ActiveInHierarchy() && !coin->Collected()) {
                missed = true;
            }
        });
    }
    result.allCoins = !missed;
    return result;
}

} // namespace game
