#pragma once

#include "foundation/singleton/Singleton.h"
#include "game/effects/CMCameraController.h"

namespace game {

/// Makes the player camera reachable from anywhere.
class CMManager : public tools::Singleton<CMManager> {
public:
    engine::Ref<CMCameraController> _playerCam;
    CMCameraController* PlayerCam() const { return _playerCam.Get(); }
    static void Reflect(engine::TypeBuilder<CMManager>& t);
};

} // namespace game
