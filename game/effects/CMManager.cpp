/*
 * Registers the manager's authored fields; the player camera reference is marked as required.
 */
#include "game/effects/CMManager.h"

namespace game {

void CMManager::Reflect(engine::TypeBuilder<CMManager>& t) {
    t.Field("_dontDestroyOnLoad", &CMManager::_dontDestroyOnLoad);
    t.Field("_playerCam", &CMManager::_playerCam).Required();
}

CLEARWAY_REGISTER(CMManager);

} // namespace game
